#include "demod/ofdm/BandlimitFilter.h"

#include "core/CJError.h"
#include "dsp/CJCFIR.h"

void ApplyBandlimitTaps(CJComplex* samples, int count, std::span<const float> taps) {
  if (samples == nullptr) throw CJError("Null pointer to input data.");
  if (count <= 0) throw CJError("Invalid number of input points");
  if (taps.empty()) throw CJError("Invalid modulation type.");
  CJCFIR filter;
  filter.SetTaps(taps.data(), static_cast<int>(taps.size()));
  filter.ApplyInPlace(samples, count);
}
