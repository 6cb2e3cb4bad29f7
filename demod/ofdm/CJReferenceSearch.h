#pragma once
#include <memory>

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
  int maxLag_ = 0;  // the first lag of the largest magnitude of the last search
};
