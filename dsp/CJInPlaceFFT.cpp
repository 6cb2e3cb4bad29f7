#include "dsp/CJInPlaceFFT.h"

#include "core/CJError.h"

void CJInPlaceFFT::Prepare(int size) {
  if (size == size_ && forward_ && inverse_) return;
  Release();
  auto forward = CJFFTPlan::AcquireSize(size, CJFFTPlan::Direction::Forward,
                                        CJFFTPlan::Placement::InPlace);
  auto inverse = CJFFTPlan::AcquireSize(size, CJFFTPlan::Direction::Inverse,
                                        CJFFTPlan::Placement::InPlace);
  if (!forward || !inverse) throw CJError("Error initializing FFT routine.");
  forward_ = std::move(forward);
  inverse_ = std::move(inverse);
  size_ = size;
}

void CJInPlaceFFT::Release() {
  forward_.reset();
  inverse_.reset();
  size_ = 0;
}
