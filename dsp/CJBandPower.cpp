/*
 * Integrates a power spectrum over a frequency band and keeps running averages of such results.
 * CheckReady must pass before MeasureW, which tests neither the spectrum copy nor the noise
 * bandwidth itself. The averaging functions hold no state: the caller owns count and factor, and
 * hands the count from AdvanceAverageCount on to Average.
 */
#include "dsp/CJBandPower.h"

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "core/ScalarHelpers.h"

#include <algorithm>

CJBandPower::CJBandPower() = default;
CJBandPower::~CJBandPower() = default;

void CJBandPower::SetInputData(const CJFArrayFD* spectrum) {
  if (spectrum == nullptr) return;
  if (!spectrum_) spectrum_ = std::make_unique<CJFArrayFD>();
  if (spectrum->GetNumPoints() < 1) {
    spectrum_->Clear();
    return;
  }
  spectrum_->Set(spectrum);
}

void CJBandPower::CheckReady() const {
  if (!spectrum_ || spectrum_->GetData() == nullptr) throw CJError("Null pointer to input data.");
  if (spectrum_->GetNumPoints() < 1) throw CJError("Invalid number of input points.");
  if (noiseBWHz_ == 0.0) throw CJError("Programming error: SetNoiseBW() must be called before Compute().");
}

float CJBandPower::MeasureW(double centerHz, double bandwidthHz) const {
  const int n = spectrum_->GetNumPoints();
  const double startHz = spectrum_->GetStartFreq();
  const double stepHz = spectrum_->GetFreqStep();
  // RoundToInt saturates, so edges far outside the spectrum (or a degenerate step) clamp cleanly.
  const int lower = std::clamp(RoundToInt((centerHz - bandwidthHz / 2.0 - startHz) / stepHz), 0, n - 1);
  int upper = RoundToInt((centerHz + bandwidthHz / 2.0 - startHz) / stepHz);
  if (upper < lower) upper = lower + 1;
  upper = std::min(upper, n - 1);
  const int bins = std::max(upper - lower + 1, 1);
  const double sumW = CJArrayMath::Sum(spectrum_->GetData() + lower, bins);
  // The window spreads a signal over several bins, so a plain sum counts it more than once. With
  // bins 100 Hz apart and a noise bandwidth of 400 Hz, the sum is scaled by 0.25.
  return static_cast<float>(sumW * stepHz / noiseBWHz_);
}

std::int32_t CJBandPower::AdvanceAverageCount(std::int32_t& count, std::int32_t& factor) {
  factor = std::max(factor, 1);
  // Lowering the factor pulls a larger count down on the next call.
  count = count < factor ? count + 1 : factor;
  return count;
}

float CJBandPower::Average(float previous, float value, std::int32_t count) {
  if (count <= 1) return value;
  const double n = count;
  // With a factor of 4 the counts run 1, 2, 3, 4, 4 and so on: a plain mean of the first four
  // values, after which each new value weighs 1/4 and older ones fade.
  return static_cast<float>((n - 1.0) / n * previous + value / n);
}
