#include "dsp/CJTDMeasurements.h"

#include "core/CJCArray.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"

namespace {

// A sample x carries |x|^2 / 100 W.
constexpr double kTDSquaredMagnitudePerWatt = 100.0;

}  // namespace

void CJTDMeasurements::Compute() {
  results_ = CJTDMeasResults{};
  try {
    if (input_ == nullptr || input_->GetData() == nullptr) throw CJError("Null pointer to input data.");
    const int n = input_->GetNumPoints();
    if (n < 1) throw CJError("Invalid number of input points.");
    if (n != powerLength_) {
      power_.reset();
      powerLength_ = 0;
      power_.reset(CJArrayMath::AllocFloat(n));
      powerLength_ = n;
    }
    CJArrayMath::MagSqr(input_->GetData(), power_.get(), n);
    int peakIndex = 0;
    const double peakW = CJArrayMath::FindMax(power_.get(), n, &peakIndex) / kTDSquaredMagnitudePerWatt;
    const double averageW = CJArrayMath::Sum(power_.get(), n) / static_cast<double>(n) / kTDSquaredMagnitudePerWatt;
    results_.peakPowerdBm = WattsTodBm(static_cast<float>(peakW));
    results_.averagePowerdBm = WattsTodBm(static_cast<float>(averageW));
    results_.peakToAveragedB = results_.peakPowerdBm - results_.averagePowerdBm;
    results_.valid = true;
  }
  CJ_RETHROW_WITH("CJTDMeasurements::Compute")
}
