#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/CJComplex.h"

// GMSK captures of GSM normal bursts in consecutive timeslots, as a base station sending adjacent
// slots produces them: the modulation runs on through the guard periods, where the envelope dips.
struct GsmCaptureSettings {
  double sampleRateHz = 3.25e6;  // a whole number of samples per symbol keeps slot edges on samples
  int numSlots = 8;              // each carries one normal burst
  int firstTsc = 0;              // slot k carries training sequence (firstTsc + k) mod 8
  double guardDipDb = 10.0;      // depth of the envelope in the guard periods
  bool quietGuards = false;      // guards carry noise only: no carrier, no modulation
  // Uplink, with quiet guards only: burst k comes from a mobile of its own, whose symbol clock runs
  // burstRateOffset[k] (relative) off the GSM rate and whose power is burstGainDb[k] against the
  // others'. Bursts beyond either list keep 0.
  std::vector<double> burstRateOffset;
  std::vector<double> burstGainDb;
  int leadInSymbols = 20;        // guard before the first burst, symbol periods
  double carrierOffsetHz = 0.0;
  double snrDb = 60.0;  // per sample, against the burst power
  std::uint32_t seed = 1;
};

struct GsmCapture {
  std::vector<CJComplex> samples;
  // Per burst: first and last sample of its 148 bits, its training sequence, and the sample where
  // the first of the 25 training signs (GsmTrainingSigns) begins.
  std::vector<int> burstFirstSample;
  std::vector<int> burstLastSample;
  std::vector<int> tsc;
  std::vector<int> trainingSignSample;
  // The frequency sign (+1 above the carrier) of every symbol period from the first sample on (a
  // burst at a rate of its own keeps its signs, in its own symbol periods).
  std::vector<int> signs;
};

// The 26 bits of training sequence tsc (0 .. 7) of the normal burst.
const std::array<int, 26>& GsmTrainingSequence(int tsc);

// The frequency signs (+1 above the carrier) of training bits 1 .. 25: after differential encoding
// these do not depend on the data around the sequence.
std::array<int, 25> GsmTrainingSigns(int tsc);

GsmCapture MakeGsmCapture(const GsmCaptureSettings& settings);
