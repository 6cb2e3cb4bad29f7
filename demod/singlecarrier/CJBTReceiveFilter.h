#pragma once

#include <span>

#include "core/CJComplex.h"

// The fixed receive low-pass of the Bluetooth receiver: 93 symmetric taps with unit gain at 0 Hz.
// At the 8 MHz rate the receiver runs it at, it is flat within 0.1 dB to 750 kHz, 3 dB down at
// 857 kHz and at least 42 dB down from 1 MHz to 4 MHz. Filtering is circular and centred, as every
// block filter of the system.
class CJBTReceiveFilter {
 public:
  static constexpr int kNumTaps = 93;

  // Filters count samples in place. Errors: "Null pointer to input data.", "Invalid number of
  // input points." (count <= 0); with "CJBTReceiveFilter::ApplyInPlace".
  static void ApplyInPlace(CJComplex *samples, int count);

  // All 93 taps.
  static std::span<const float, kNumTaps> Taps();
};
