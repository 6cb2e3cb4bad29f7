/*
 * Swaps the held FFT plans for those of a new size or set of directions; the new plans stay in
 * locals until every wanted direction has one.
 */
#include "dsp/CJInPlaceFFT.h"

#include "core/CJError.h"

void CJInPlaceFFT::Prepare(int size, Directions directions) {
  if (size == size_ && directions == directions_) return;
  // The old plans go first, so a failure below leaves the object with no plans and size 0, and a
  // repeated request plans again instead of returning early.
  Release();
  const bool wantForward = directions != Directions::Inverse;
  const bool wantInverse = directions != Directions::Forward;
  std::shared_ptr<const CJFFTPlan> forward;
  std::shared_ptr<const CJFFTPlan> inverse;
  if (wantForward) {
    forward = CJFFTPlan::AcquireSize(size, CJFFTPlan::Direction::Forward,
                                     CJFFTPlan::Placement::InPlace);
  }
  if (wantInverse) {
    inverse = CJFFTPlan::AcquireSize(size, CJFFTPlan::Direction::Inverse,
                                     CJFFTPlan::Placement::InPlace);
  }
  if ((wantForward && !forward) || (wantInverse && !inverse)) {
    throw CJError("Error initializing FFT routine.");
  }
  forward_ = std::move(forward);
  inverse_ = std::move(inverse);
  size_ = size;
  directions_ = directions;
}

void CJInPlaceFFT::Release() {
  forward_.reset();
  inverse_.reset();
  size_ = 0;
  directions_ = Directions::Both;
}
