#include "demod/ofdm/CJReferenceSearch.h"

#include <algorithm>
#include <cmath>

#include "core/CJArrayMath.h"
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
  // The correlator has found the largest magnitude, and its first lag, already.
  if (correlate_->GetMaxMagnitude() < kPeakThreshold) return false;
  maxLag_ = correlate_->GetMaxIndex();
  const int numLags = correlate_->GetNumLags();
  CJArrayMath::Magnitude(correlate_->GetCoefficients(), magnitudes_.Obtain(numLags), numLags);
  return true;
}

bool CJReferenceSearch::SearchEach(const CJComplex* samples, int count,
                                   std::span<const CJComplex* const> references,
                                   int referenceLength) {
  const int numLags = CJCorrelate::DefaultNumLags(count, referenceLength);
  // The correlator refuses a block shorter than the references before these are used.
  const int size = std::max(numLags, 1);
  correlate_->ComputeBestOfReferences(samples, count, references, referenceLength,
                                      searchMagnitudes_.Obtain(size),
                                      searchIndices_.Obtain(size));
  if (correlate_->GetMaxMagnitude() < kPeakThreshold) return false;
  magnitudes_.Assign(searchMagnitudes_.Data(), numLags);
  referenceIndices_.Assign(searchIndices_.Data(), numLags);
  return true;
}

int CJReferenceSearch::StrongestLag(int first, int span) const {
  const int end = std::min(first + span, magnitudes_.Size());
  const float* magnitudes = magnitudes_.Data();
  int best = first;
  for (int k = first + 1; k < end; ++k) {
    if (magnitudes[k] > magnitudes[best]) best = k;
  }
  return best;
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
