#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/CJComplex.h"
#include "datafiles/CJModFileInfo.h"

// What one capture of the bench corpus carries: a clean stretch of a receiver's signal that the file
// repeats end to end, and how the file around it is made. The noise is fresh over the whole file and
// the carrier offset runs on across the repeats, so that no block of a long run is the same as
// another although the signal repeats.
struct CaptureSignal {
  std::vector<CJComplex> pattern;  // one period of the clean signal, starting and ending cleanly
  double sampleRateHz = 0.0;
  double centerFreqHz = 1e9;
  double carrierOffsetHz = 0.0;  // applied to the whole file, phase 0 at its first sample
  // Mean power of the pattern where the signal is on (its bursts, slots or pulses).
  double signalPowerW = 0.0;
  // The noise stated as a ratio over the signal's power: an Es/No when samplesPerSymbol is above 1
  // (white noise over the whole band, fs / Rs times the power per symbol band), else a signal to
  // noise ratio per sample. Infinity: no noise.
  double ratiodB = std::numeric_limits<double>::infinity();
  double samplesPerSymbol = 1.0;
  int numSamples = 0;  // of the file
  CJModFileInfo modulation;  // a new record where the format has no kind for the signal
  std::string description;   // what a receiver should measure, printed when the file is written
};

// Mean |x|^2 of the samples.
double MeanPower(std::span<const CJComplex> samples);

// One period of the endless repetition of symbols shaped by a root-raised-cosine pulse (unit gain at
// the symbol instants) at samplesPerSymbol: the pattern that repeats without a seam. The symbols'
// period in samples and the pulse's reach in samples must be whole numbers (std::invalid_argument
// otherwise).
std::vector<CJComplex> CyclicRootRaisedCosine(const std::vector<CJComplex>& symbols, double samplesPerSymbol,
                                              double rollOff);

// The modulation record's symbol code of a SymbolType (std::invalid_argument for one without).
std::int32_t ModSymbolCode(int symbolType);
