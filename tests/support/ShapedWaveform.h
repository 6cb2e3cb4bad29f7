#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"

// Sampled single-carrier waveforms as a receiver sees them: symbols of a SymbolMapper type shaped
// by a root-raised-cosine (or rectangular) pulse at any real number of samples per symbol, the
// first symbol instant at any fraction of a sample, with a carrier offset and phase, white noise
// and, for bursts, silent gaps before and after.

enum class PulseShape {
  RootRaisedCosine,  // unit energy per symbol, truncated at +-16 symbols
  Rectangular,       // each symbol held for one symbol period from its instant on
};

struct WaveformSettings {
  int symbolType = 2;
  int numSymbols = 1000;
  double symbolRateHz = 1.0e6;
  double samplesPerSymbol = 4.0;  // any value >= 1; the sample rate is this times the symbol rate
  PulseShape pulse = PulseShape::RootRaisedCosine;
  double rollOff = 0.35;
  // Symbol 0 lies this many symbols after the first sample of the burst part.
  double delaySymbols = 0.0;
  double carrierOffsetHz = 0.0;
  double carrierPhaseDeg = 0.0;  // the carrier's phase at sample 0
  // Es/No of the symbols behind a matched filter, from white noise over the whole block
  // (silent gaps included); infinity: no noise.
  double esNodB = std::numeric_limits<double>::infinity();
  double amplitude = 1.0;  // scales the symbols
  int idleSamplesBefore = 0;
  int idleSamplesAfter = 0;
  std::uint32_t seed = 1;  // symbols from seed, noise from seed + 1
};

// The block of one setting with what a test compares against.
struct ShapedWaveform {
  explicit ShapedWaveform(const WaveformSettings& settings);
  // The same for symbols a test made itself (symbolType and numSymbols are not used; indices stay
  // empty); Es/No is taken against the mean power of these symbols.
  ShapedWaveform(const WaveformSettings& settings, std::vector<CJComplex> givenSymbols);

  std::vector<int> indices;        // symbol indices in the mapper's order
  std::vector<CJComplex> symbols;  // the mapped symbols, before amplitude and carrier
  // Instant of symbol k: firstSymbolTimeSec + k / symbolRateHz from sample 0.
  double firstSymbolTimeSec = 0.0;
  // The burst part between the gaps: ceil((delaySymbols + numSymbols) x samplesPerSymbol)
  // samples from idleSamplesBefore on.
  int burstFirstSample = 0;
  int burstNumSamples = 0;
  CJCArrayTD block;  // at samplesPerSymbol x symbolRateHz, time origin 0

 private:
  // Shapes symbols into block; noise for symbols of mean power symbolPower.
  void Shape(const WaveformSettings& settings, double symbolPower);
};

// The root-raised-cosine pulse of unit energy per symbol period, t in symbol periods.
double RootRaisedCosinePulse(double t, double rollOff);
