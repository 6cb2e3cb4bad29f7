#pragma once

#include "core/CJComplex.h"

// Low-pass filtering of a whole NR input block in place, by subcarrier spacing at 1.96608e9 samples
// per second, to remove energy outside the channel before the reference search (tables in
// BandlimitTables.h).
class CJNRBandlimitFilter {
 public:
  CJNRBandlimitFilter() = delete;

  // Filters count samples in place with table subcarrierSpacingType 1..4 (15, 30, 60 kHz; 4 for 120
  // and 240 kHz). Throws "Null pointer to input data.", "Invalid number of input points" (count <=
  // 0) or "Invalid modulation type." (another selector), leaving the samples unfiltered; trail
  // "CJNRBandlimitFilter::Apply".
  static void Apply(CJComplex* samples, int count, int subcarrierSpacingType);
};
