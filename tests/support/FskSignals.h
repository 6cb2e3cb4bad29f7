#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/CJComplex.h"

// Continuous-phase M-level FSK and GFSK bursts with known symbols.
struct FskSpec {
  int levels = 2;  // 2, 4 or 8 equally spaced frequencies
  double sampleRateHz = 1e6;
  double symbolRateHz = 1e5;
  double deviationHz = 50e3;  // frequency of the outermost level
  double carrierOffsetHz = 0.0;
  double gaussianBT = 0.0;  // 0: rectangular frequency pulses; else GFSK with this BT
  double snrDb = 200.0;     // per sample, against the unit signal power
  int numSymbols = 200;
  std::uint32_t seed = 1;
};

struct FskSignal {
  std::vector<CJComplex> samples;
  // Level index of every symbol, 0 .. levels - 1, lowest frequency first.
  std::vector<int> symbols;
  // The same as normalised levels, -1 .. +1.
  std::vector<float> levelValues;
};

// Symbol k occupies samples [k, k + 1) * fs / symbolRate; the phase starts at
// 0.
FskSignal MakeFsk(const FskSpec &spec);

// The normalised level of index i of an M-level alphabet: -1 + 2 i / (M - 1).
float FskLevel(int levels, int index);

// Frequency in units of the deviation at each of numSamples samples: symbol k, of level
// symbolLevels[k], holds over samples [k, k + 1) * samplesPerSymbol (the last one also beyond);
// with gaussianBT above 0 the pulses pass a Gaussian filter of that bandwidth-time product.
std::vector<double> ShapeFrequencyPulses(std::span<const double> symbolLevels,
                                         double samplesPerSymbol, int numSamples,
                                         double gaussianBT);

// Unit-magnitude samples whose phase starts at 0 and advances by 2 pi frequencyHz[i] / fs after
// sample i.
std::vector<CJComplex> IntegrateFrequency(std::span<const double> frequencyHz, double sampleRateHz);
