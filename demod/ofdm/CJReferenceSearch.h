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
  // 256) as Search does with one (CJCorrelate::ComputeBestOfReferences); each lag keeps the
  // largest magnitude of any reference and the index of the reference that gave it (the first of
  // equals). Lags are correlated only as far as needed: up to the first that reaches
  // kPeakThreshold, and later as FindPeak and StrongestLag read them, a stretch of a few reference
  // lengths at a time, so that a receiver that steps from slot to slot correlates the few lags
  // about each reference instead of the whole block with every reference. The samples must stay in
  // place while those read, and no Search may come between. True when a lag reaches
  // kPeakThreshold; only then are the magnitudes and indices stored (those of lags never
  // correlated read 0), otherwise those of the last successful search stay. No phase is kept:
  // GetPhaseRad and GetMaxPhaseRad still read the last Search's coefficients.
  bool SearchEach(const CJComplex* samples, int count,
                  std::span<const CJComplex* const> references, int referenceLength);
  // The reference whose correlation gave the magnitude at lag (read by FindPeak or StrongestLag)
  // in the last successful SearchEach.
  [[nodiscard]] int GetReferenceIndex(int lag) const { return referenceIndices_.Data()[lag]; }
  // The lag of the largest magnitude (the first of equals) in lags first .. first + span - 1, cut to
  // the lags there are; first itself when none lies after it.
  [[nodiscard]] int StrongestLag(int first, int span);

  // The lag of the largest magnitude (the first of equals) in the first run of magnitudes at or
  // above kPeakThreshold at or after lag start, the run ending at the first magnitude below it;
  // -1 when no such run remains. After a SearchEach, lags before start not yet correlated never
  // will be: a later start goes on from here.
  [[nodiscard]] int FindPeak(int start);
  // The angle of the coefficient at lag (atan2: +-pi/2 on the quadrature axis, 0 for a zero
  // coefficient), radians.
  [[nodiscard]] float GetPhaseRad(int lag) const;
  // The angle of the coefficient of the largest magnitude of the last search, radians.
  [[nodiscard]] float GetMaxPhaseRad() const;
  [[nodiscard]] int GetNumLags() const { return magnitudes_.Size(); }
  // |coefficient| of every lag of the last successful search.
  [[nodiscard]] const CJArrayStore<float>& GetMagnitudes() const { return magnitudes_; }

 private:
  // A stretch of lags correlated at a time after a SearchEach spans at least this many lags.
  static constexpr int kMinStretchLags = 2048;

  std::unique_ptr<CJCorrelate> correlate_;
  CJArrayStore<float> magnitudes_;
  CJArrayStore<unsigned char> referenceIndices_;  // of the last successful SearchEach
  // The merged magnitudes and indices of a SearchEach until it has searched every reference.
  CJArrayStore<float> searchMagnitudes_;
  CJArrayStore<unsigned char> searchIndices_;
  int maxLag_ = 0;  // the first lag of the largest magnitude of the last search
  // Lags from here on are still to be correlated (the number of lags once all are).
  int correlatedEnd_ = 0;
  int stretchLags_ = 0;  // correlated at a time after a SearchEach

  // The lags not yet correlated stay 0: a new search changes what the correlator holds.
  void StopCorrelating();
  // Correlates lags from correlatedEnd_, or from first when that lies beyond it, a stretch at a
  // time until lag is correlated.
  void CorrelateThrough(int first, int lag);
};
