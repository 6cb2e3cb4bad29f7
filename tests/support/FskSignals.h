#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/CJComplex.h"

// Continuous-phase M-level FSK and GFSK bursts with known symbols.
struct FskSettings {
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
FskSignal MakeFsk(const FskSettings &settings);

// The normalised level of index i of an M-level alphabet: -1 + 2 i / (M - 1).
float FskLevel(int levels, int index);

// How a sequence of normalised levels becomes a continuous-phase signal.
struct FrequencyModulation {
  double sampleRateHz = 1e6;
  double symbolRateHz = 1e5;
  double deviationHz = 50e3;  // frequency of level +1
  double carrierOffsetHz = 0.0;
  double gaussianBT = 0.0;  // 0: rectangular frequency pulses; else Gaussian-filtered with this BT
  double snrDb = 200.0;     // per sample, against unit signal power
  std::uint32_t noiseSeed = 1;
};

// numSamples samples of the signal whose frequency follows levels (symbol k over samples
// [k, k + 1) * fs / symbolRate, the last level held beyond the sequence), phase starting at 0. The
// amplitude of sample i is envelope[i] (1 where envelope is shorter); the noise is added after it.
std::vector<CJComplex> ModulateFrequency(const FrequencyModulation &mod,
                                         std::span<const float> levels, int numSamples,
                                         std::span<const float> envelope = {});
