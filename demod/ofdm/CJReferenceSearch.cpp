#include "demod/ofdm/CJReferenceSearch.h"

#include <cmath>

#include "dsp/CJCorrelate.h"

namespace {

float AngleOf(CJComplex c) { return std::atan2(c.im, c.re); }

}  // namespace

CJReferenceSearch::CJReferenceSearch() : correlate_(std::make_unique<CJCorrelate>()) {}

CJReferenceSearch::~CJReferenceSearch() = default;

bool CJReferenceSearch::Search(const CJComplex* samples, int count, const CJComplex* reference,
                               int referenceLength) {
  correlate_->SetNormalizationType(CJCorrelate::Normalization::Coefficient);
  correlate_->ComputeDefaultLags(samples, count, reference, referenceLength);
  const int numLags = correlate_->GetNumLags();
  const CJComplex* coefficients = correlate_->GetCoefficients();
  const auto magnitudeAt = [coefficients](int k) { return coefficients[k].Mag(); };
  int maxLag = 0;
  float maxMagnitude = magnitudeAt(0);
  for (int k = 1; k < numLags; ++k) {
    const float magnitude = magnitudeAt(k);
    if (magnitude > maxMagnitude) {
      maxMagnitude = magnitude;
      maxLag = k;
    }
  }
  if (maxMagnitude < kPeakThreshold) return false;
  maxLag_ = maxLag;
  float* magnitudes = magnitudes_.Obtain(numLags);
  for (int k = 0; k < numLags; ++k) magnitudes[k] = magnitudeAt(k);
  return true;
}

int CJReferenceSearch::FindPeak(int start) const {
  const int numLags = magnitudes_.Size();
  const float* magnitudes = magnitudes_.Data();
  int k = start < 0 ? 0 : start;
  while (k < numLags && magnitudes[k] < kPeakThreshold) ++k;
  if (k >= numLags) return -1;
  int best = k;
  for (; k < numLags && magnitudes[k] >= kPeakThreshold; ++k) {
    if (magnitudes[k] > magnitudes[best]) best = k;
  }
  return best;
}

float CJReferenceSearch::GetPhaseRad(int lag) const {
  return AngleOf(correlate_->GetCoefficients()[lag]);
}

float CJReferenceSearch::GetMaxPhaseRad() const { return GetPhaseRad(maxLag_); }
