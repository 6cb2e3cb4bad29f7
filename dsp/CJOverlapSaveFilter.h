#pragma once

#include <span>
#include <vector>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "dsp/CJInPlaceFFT.h"

// FirCore's plain circular filtering of complex blocks with real taps, by FFTs of short overlapping
// segments (overlap-save): with n taps h, H = n / 2 and a block x of N points,
//     y[k] = sum over j = 0 .. n - 1 of h[j] x[(k - H + j) mod N],   k = 0 .. N - 1,
// equal to the direct sum to single-precision rounding, at a cost of about 2 log2(F) per point
// instead of n (F, the segment's FFT length, a power of two of about 8 n). I and Q share each
// transform, since the taps are real. The taps' spectrum and the segment buffer are made once per
// set of taps and kept.
class CJOverlapSaveFilter {
 public:
  // Takes n >= 1 taps (the caller checks them) and prepares their spectrum.
  void SetTaps(std::span<const float> taps);
  [[nodiscard]] int GetNumTaps() const { return static_cast<int>(taps_.size()); }
  // Filters count >= 1 points of in into out (count points, not overlapping in).
  void Filter(const CJComplex* in, int count, CJComplex* out);

 private:
  // Copies F points of the block extended round its ends, u[i] = in[(first + i - H) mod N], into
  // the segment.
  void LoadSegment(const CJComplex* in, int count, long long first);

  std::vector<float> taps_;
  int fftSize_ = 0;                        // F
  CJInPlaceFFT fft_;
  CJArrayStore<CJComplex> tapSpectrum_;    // F: the reversed taps' spectrum, times 1 / F
  CJArrayStore<CJComplex> segment_;        // F
};
