#pragma once

#include <memory>

#include "core/CJArrayMath.h"
#include "core/CJComplex.h"
#include "dsp/CJCFIR.h"

// The fixed low-pass FIR that the DOCSIS receiver runs on every block, brought to three samples
// per symbol, before its root-raised-cosine receive filter: it removes the noise outside the
// channel. One built-in table per rate the receiver produces (15360000, 16081611 and 15170823 Hz,
// matched within 1 Hz), all with the same absolute band edges (see DocsisFilterTables.h). The
// filter is circular over the block, like every block filter of the system.
class CJDocsisNoiseFilter {
 public:
  CJDocsisNoiseFilter();
  ~CJDocsisNoiseFilter();
  CJDocsisNoiseFilter(const CJDocsisNoiseFilter&) = delete;
  CJDocsisNoiseFilter& operator=(const CJDocsisNoiseFilter&) = delete;

  // Filters numPoints samples taken at sampleRateHz into the output, numPoints outputs. Checks in
  // order: "Null pointer to input data.", "Invalid number of input points" (numPoints < 1; the
  // message has no full stop), "Unhandled sample rate." (no table within 1 Hz; the previous output
  // then stays). Errors of CJCFIR pass through; all with "CJDocsisNoiseFilter::Apply" on the trail.
  void Apply(const CJComplex* data, int numPoints, double sampleRateHz);

  // The filtered block of the last Apply: GetNumOutputPoints() samples, owned by this object; the
  // buffer is kept while the count stays. Null before the first Apply.
  [[nodiscard]] const CJComplex* GetOutputData() const { return output_.get(); }
  [[nodiscard]] int GetNumOutputPoints() const { return numOutputPoints_; }

 private:
  int numOutputPoints_ = 0;
  std::unique_ptr<CJComplex[], CJArrayMath::Deleter> output_;
  CJCFIR filter_;
};
