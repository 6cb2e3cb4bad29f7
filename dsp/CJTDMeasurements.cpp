/*
 * Measures a block in a single pass that gathers the largest and the summed |x|^2, then converts
 * both to watts and dBm. SetInput must precede Compute, and GetResults reads what the last Compute
 * left.
 */
#include "dsp/CJTDMeasurements.h"

#include "core/CJCArray.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"

namespace {

// A sample x carries |x|^2 / 100 W.
constexpr double kTDSquaredMagnitudePerWatt = 100.0;

float TDSquaredMagnitude(CJComplex x) { return x.re * x.re + x.im * x.im; }

}  // namespace

void CJTDMeasurements::Compute() {
  results_ = CJTDMeasResults{};
  try {
    if (input_ == nullptr || input_->GetData() == nullptr) throw CJError("Null pointer to input data.");
    const int n = input_->GetNumPoints();
    if (n < 1) throw CJError("Invalid number of input points.");
    // One pass over the samples: a block-long array of |x|^2 would stay held between blocks.
    const CJComplex* const samples = input_->GetData();
    float peak = TDSquaredMagnitude(samples[0]);
    // Summed in double so that small samples still count late in a long block, where a float total
    // would swallow them.
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      const float p = TDSquaredMagnitude(samples[i]);
      if (p > peak) peak = p;
      sum += p;
    }
    const double peakW = peak / kTDSquaredMagnitudePerWatt;
    const double averageW = static_cast<float>(sum) / static_cast<double>(n) / kTDSquaredMagnitudePerWatt;
    results_.peakPowerdBm = WattsTodBm(static_cast<float>(peakW));
    results_.averagePowerdBm = WattsTodBm(static_cast<float>(averageW));
    // A difference of levels is the ratio in dB: a peak of 0.5 W over an average of 0.25 W gives
    // about 3 dB.
    results_.peakToAveragedB = results_.peakPowerdBm - results_.averagePowerdBm;
    results_.valid = true;
  }
  CJ_RETHROW_WITH("CJTDMeasurements::Compute")
}
