#pragma once
#include <memory>
#include <span>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"

class CJCorrelate;

// Finds a known time-domain reference symbol in a block of samples by normalised cross-correlation
// (CJCorrelate, coefficient normalisation, every lag): the search step of the NR and LTE receivers.
// A block whose largest coefficient magnitude stays below kPeakThreshold holds no reference.
class CJReferenceSearch {
 public:
  // A correlation magnitude of at least this marks the reference.
  static constexpr float kPeakThreshold = 0.8f;

  CJReferenceSearch();
  ~CJReferenceSearch();
  CJReferenceSearch(const CJReferenceSearch&) = delete;
  CJReferenceSearch& operator=(const CJReferenceSearch&) = delete;

  // Correlates count samples with the reference of referenceLength samples over count -
  // referenceLength + 1 lags (the correlator's errors, among them a block shorter than the
  // reference; windows of digital silence give 0). True when the largest magnitude reaches
  // kPeakThreshold; only then are the magnitudes of every lag stored, otherwise those of the last
  // successful search stay.
  bool Search(const CJComplex* samples, int count, const CJComplex* reference, int referenceLength);

  // Correlates count samples with each of references (every one referenceLength samples, at most
  // 256) as Search does with one, in one pass (CJCorrelate::ComputeBestOfReferences); each lag
  // keeps the largest magnitude of any reference and the index of the reference that gave it (the
  // first of equals). True when the largest reaches kPeakThreshold; only then are both stored,
  // otherwise those of the last successful search stay. No phase is kept: GetPhaseRad and
  // GetMaxPhaseRad still read the last Search's coefficients.
  bool SearchEach(const CJComplex* samples, int count,
                  std::span<const CJComplex* const> references, int referenceLength);
  // The reference whose correlation gave the magnitude at lag in the last successful SearchEach.
  [[nodiscard]] int GetReferenceIndex(int lag) const { return referenceIndices_.Data()[lag]; }
  // The lag of the largest magnitude (the first of equals) in lags first .. first + span - 1, cut to
  // the lags there are; first itself when none lies after it.
  [[nodiscard]] int StrongestLag(int first, int span) const;

  // The lag of the largest magnitude (the first of equals) in the first run of magnitudes at or
  // above kPeakThreshold at or after lag start, the run ending at the first magnitude below it;
  // -1 when no such run remains.
  [[nodiscard]] int FindPeak(int start) const;
  // The angle of the coefficient at lag (atan2: +-pi/2 on the quadrature axis, 0 for a zero
  // coefficient), radians.
  [[nodiscard]] float GetPhaseRad(int lag) const;
  // The angle of the coefficient of the largest magnitude of the last search, radians.
  [[nodiscard]] float GetMaxPhaseRad() const;
  [[nodiscard]] int GetNumLags() const { return magnitudes_.Size(); }
  // |coefficient| of every lag of the last successful search.
  [[nodiscard]] const CJArrayStore<float>& GetMagnitudes() const { return magnitudes_; }

 private:
  std::unique_ptr<CJCorrelate> correlate_;
  CJArrayStore<float> magnitudes_;
  CJArrayStore<unsigned char> referenceIndices_;  // of the last successful SearchEach
  // The merged magnitudes and indices of a SearchEach until it has searched every reference.
  CJArrayStore<float> searchMagnitudes_;
  CJArrayStore<unsigned char> searchIndices_;
  int maxLag_ = 0;  // the first lag of the largest magnitude of the last search
};
