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
  StopCorrelating();
  correlate_->SetNormalizationType(CJCorrelate::Normalization::Coefficient);
  correlate_->ComputeDefaultLags(samples, count, reference, referenceLength);
  // The correlator has found the largest magnitude, and its first lag, already.
  if (correlate_->GetMaxMagnitude() < kPeakThreshold) return false;
  maxLag_ = correlate_->GetMaxIndex();
  const int numLags = correlate_->GetNumLags();
  CJArrayMath::Magnitude(correlate_->GetCoefficients(), magnitudes_.Obtain(numLags), numLags);
  StopCorrelating();
  return true;
}

bool CJReferenceSearch::SearchEach(const CJComplex* samples, int count,
                                   std::span<const CJComplex* const> references,
                                   int referenceLength) {
  StopCorrelating();
  const int numLags = CJCorrelate::DefaultNumLags(count, referenceLength);
  // The correlator refuses a block shorter than the references before these are used.
  const int size = std::max(numLags, 1);
  // A stretch holds a reference's few matches by other slots' references beside its own.
  const int stretchLags = std::max(referenceLength, kMinStretchLags) + 1;
  float* const magnitudes = searchMagnitudes_.Obtain(size);
  unsigned char* const indices = searchIndices_.Obtain(size);
  correlate_->ComputeBestOfReferences(samples, count, references, referenceLength, magnitudes,
                                      indices, stretchLags);
  int end = std::min(stretchLags, numLags);
  while (correlate_->GetMaxMagnitude() < kPeakThreshold) {
    if (end >= numLags) return false;
    correlate_->ComputeMoreOfReferences(end, stretchLags, magnitudes, indices);
    end = std::min(end + stretchLags, numLags);
  }
  float* const kept = magnitudes_.Obtain(numLags);
  unsigned char* const keptIndices = referenceIndices_.Obtain(numLags);
  std::copy(magnitudes, magnitudes + end, kept);
  std::fill(kept + end, kept + numLags, 0.0f);
  std::copy(indices, indices + end, keptIndices);
  std::fill(keptIndices + end, keptIndices + numLags, 0);
  correlatedEnd_ = end;
  stretchLags_ = stretchLags;
  return true;
}

void CJReferenceSearch::StopCorrelating() { correlatedEnd_ = magnitudes_.Size(); }

void CJReferenceSearch::CorrelateThrough(int first, int lag) {
  correlatedEnd_ = std::max(correlatedEnd_, std::min(first, magnitudes_.Size()));
  while (lag >= correlatedEnd_ && correlatedEnd_ < magnitudes_.Size()) {
    correlate_->ComputeMoreOfReferences(correlatedEnd_, stretchLags_, magnitudes_.Data(),
                                        referenceIndices_.Data());
    correlatedEnd_ = std::min(correlatedEnd_ + stretchLags_, magnitudes_.Size());
  }
}

int CJReferenceSearch::StrongestLag(int first, int span) {
  const int end = std::min(first + span, magnitudes_.Size());
  CorrelateThrough(first, end - 1);
  const float* magnitudes = magnitudes_.Data();
  int best = first;
  for (int k = first + 1; k < end; ++k) {
    if (magnitudes[k] > magnitudes[best]) best = k;
  }
  return best;
}

int CJReferenceSearch::FindPeak(int start) {
  const int numLags = magnitudes_.Size();
  const float* magnitudes = magnitudes_.Data();
  int k = start < 0 ? 0 : start;
  CorrelateThrough(k, k);
  for (; k < numLags && magnitudes[k] < kPeakThreshold; ++k) CorrelateThrough(k, k + 1);
  if (k >= numLags) return -1;
  int best = k;
  for (; k < numLags && magnitudes[k] >= kPeakThreshold; ++k) {
    CorrelateThrough(k, k + 1);
    if (magnitudes[k] > magnitudes[best]) best = k;
  }
  return best;
}

float CJReferenceSearch::GetPhaseRad(int lag) const {
  return AngleOf(correlate_->GetCoefficients()[lag]);
}

float CJReferenceSearch::GetMaxPhaseRad() const { return GetPhaseRad(maxLag_); }
