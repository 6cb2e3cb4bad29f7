#pragma once

#include <vector>

#include "core/CJComplex.h"
#include "dsp/FirCore.h"

// FIR filter of complex blocks with real taps, which multiply I and Q alike. A block is filtered as
// one period of a periodic signal with the filter centred on the output point: no group delay, no
// start-up transient, the ends of the block wrap round to each other (see FirCore). The output
// buffer is kept between calls and reused while its length stays. Every error is a CJError with
// "CJCFIR::<Method>" on its trail.
class CJCFIR {
 public:
  CJCFIR() = default;

  // Copies n taps: "Invalid number of filter coefficients." (n <= 0), then "Null pointer to filter
  // coefficients.".
  void SetTaps(const float* taps, int n);
  // Plain filtering: count outputs. Checks in order: count < 1 "Invalid number of input points.",
  // null data "Null pointer to input data.", no taps "Invalid number of filter coefficients.".
  void Apply(const CJComplex* data, int count);
  // Filtering with decimation: count / rate outputs, output k centred on input k * rate. Checks as
  // the plain form, with "Invalid decimation rate." (rate <= 0) before the taps, and "Invalid
  // number of input points." when count < rate.
  void Apply(const CJComplex* data, int count, int rate);
  // Plain filtering of data in place, through a scratch buffer; the output buffer stays as it was,
  // and so does data when a check fails.
  void ApplyInPlace(CJComplex* data, int count);

  // The result of the last Apply; null before the first or after a failed one.
  [[nodiscard]] CJComplex* GetOutputData() { return core_.GetOutputData(); }
  [[nodiscard]] int GetNumOutputPoints() const { return core_.GetNumOutputPoints(); }
  [[nodiscard]] int GetNumTaps() const { return core_.GetNumTaps(); }

 private:
  FirCore<CJComplex> core_;
  std::vector<CJComplex> scratch_;  // the result of ApplyInPlace before it is copied over the data
};
