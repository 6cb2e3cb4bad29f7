#pragma once

#include <span>

#include "core/CJComplex.h"

// The work of CJNRBandlimitFilter::Apply and CJLTEBandlimitFilter::Apply: filters count samples in
// place with the taps of the selected table (CJCFIR::ApplyInPlace: the block keeps its length, the
// filter centred on each output). Checks in order: "Null pointer to input data.", count <= 0
// "Invalid number of input points", an empty table (unknown selector) "Invalid modulation type.".
// A failure leaves the samples unfiltered.
void ApplyBandlimitTaps(CJComplex* samples, int count, std::span<const float> taps);
