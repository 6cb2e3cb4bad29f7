/*
 * Selects a tap table by sample rate, filters the block with it and copies the result into a
 * buffer this object owns. The table lookup comes before any change to the filter or the output.
 */
#include "demod/singlecarrier/CJDocsisNoiseFilter.h"

#include <cmath>
#include <span>

#include "core/CJError.h"
#include "demod/singlecarrier/DocsisFilterTables.h"

namespace {

// A block is filtered with a table when its rate lies this close to the table's rate.
constexpr double kRateToleranceHz = 1.0;

}  // namespace

CJDocsisNoiseFilter::CJDocsisNoiseFilter() = default;
CJDocsisNoiseFilter::~CJDocsisNoiseFilter() = default;

void CJDocsisNoiseFilter::Apply(const CJComplex* data, int numPoints, double sampleRateHz) {
  try {
    if (data == nullptr) throw CJError("Null pointer to input data.");
    if (numPoints < 1) throw CJError("Invalid number of input points");
    std::span<const float> taps;
    for (const DocsisFilterTable& table : DocsisNoiseFilterTables()) {
      // A rate of 15360000.6 Hz matches the 15360000 Hz table, 15360002 Hz does not; a NaN rate
      // fails every comparison and ends in the error below.
      if (std::abs(sampleRateHz - table.sampleRateHz) <= kRateToleranceHz) {
        taps = table.taps;
        break;
      }
    }
    if (taps.empty()) throw CJError("Unhandled sample rate.");
    filter_.SetTaps(taps.data(), static_cast<int>(taps.size()));
    filter_.Apply(data, numPoints);

    const int count = filter_.GetNumOutputPoints();
    if (count != numOutputPoints_ || output_ == nullptr) {
      // Buffer and count are cleared before allocating, so if the allocation throws, the object
      // reports no output instead of a stale count.
      output_.reset();
      numOutputPoints_ = 0;
      output_.reset(CJArrayMath::AllocComplex(count));
      numOutputPoints_ = count;
    }
    CJArrayMath::CopyArray(filter_.GetOutputData(), output_.get(), count);
  }
  CJ_RETHROW_WITH("CJDocsisNoiseFilter::Apply")
}
