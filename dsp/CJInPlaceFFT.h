#pragma once

#include <memory>

#include "core/CJComplex.h"
#include "dsp/CJFFTPlan.h"

// Unscaled complex FFT of one fixed size of any length, in place on a buffer from the CJArrayMath
// allocators (64-byte aligned):
//   Forward: X[k] = sum_n x[n] e^(-j 2 pi k n / L);  Inverse: x[n] = sum_k X[k] e^(+j 2 pi k n / L).
// For the transforms that pick their own length (CJFFTPlan::CheapSizeFrom), where CJFFT's powers of
// two would waste up to half the work. Plans are shared with every other user of the size.
class CJInPlaceFFT {
 public:
  // The directions a user transforms in: planning a long size costs tens of milliseconds each.
  enum class Directions { Both, Forward, Inverse };
  // Plans the directions for size >= 1 points, keeping the plans when size and directions are
  // unchanged; "Error initializing FFT routine." when FFTW cannot plan it. Only the directions
  // planned may be called.
  void Prepare(int size, Directions directions = Directions::Both);
  // Drops the plans; Prepare makes them again.
  void Release();
  [[nodiscard]] int GetSize() const { return size_; }
  void Forward(CJComplex* data) const { forward_->Execute(data, data); }
  void Inverse(CJComplex* data) const { inverse_->Execute(data, data); }

 private:
  int size_ = 0;
  Directions directions_ = Directions::Both;
  std::shared_ptr<const CJFFTPlan> forward_;
  std::shared_ptr<const CJFFTPlan> inverse_;
};
