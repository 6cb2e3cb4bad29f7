#pragma once

#include "core/CJComplex.h"

// Low-pass filtering of a whole LTE input block in place, by channel bandwidth at 30.72e6 samples
// per second, to remove energy outside the channel before the reference search (tables in
// BandlimitTables.h).
class CJLTEBandlimitFilter {
 public:
  CJLTEBandlimitFilter() = delete;

  // Filters count samples in place with table bandwidthType 1..6 (1.4, 3, 5, 10, 15, 20 MHz).
  // Throws "Null pointer to input data.", "Invalid number of input points" (count <= 0) or "Invalid
  // modulation type." (another selector), leaving the samples unfiltered; trail
  // "CJLTEBandlimitFilter::Apply".
  static void Apply(CJComplex* samples, int count, int bandwidthType);
};
