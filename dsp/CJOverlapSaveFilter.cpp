#include "dsp/CJOverlapSaveFilter.h"

#include <algorithm>

#include "core/CJArrayMath.h"
#include "dsp/CJFFT.h"

namespace {

// The segment's FFT length against the taps: longer segments waste less on the overlap of n - 1
// points, shorter ones stay in the cache.
constexpr int kSegmentsPerTaps = 8;
constexpr int kMinSegmentPoints = 256;

}  // namespace

void CJOverlapSaveFilter::SetTaps(std::span<const float> taps) {
  taps_.assign(taps.begin(), taps.end());
  const int n = GetNumTaps();
  fftSize_ = std::max(kMinSegmentPoints, CJFFT::NextPowerOf2(kSegmentsPerTaps * n));
  fft_.Prepare(fftSize_);
  segment_.Obtain(fftSize_);
  // y[k] = sum_j h[j] u[k + j] is the full convolution of u with the reversed taps at k + n - 1.
  CJComplex* const spectrum = tapSpectrum_.Obtain(fftSize_);
  CJArrayMath::ZeroFill(spectrum, fftSize_);
  const float scale = 1.0f / static_cast<float>(fftSize_);
  for (int j = 0; j < n; ++j) spectrum[j] = CJComplex(taps_[n - 1 - j] * scale, 0.0f);
  fft_.Forward(spectrum);
}

void CJOverlapSaveFilter::LoadSegment(const CJComplex* in, int count, long long first) {
  CJComplex* const segment = segment_.Data();
  const long long half = GetNumTaps() / 2;
  long long index = ((first - half) % count + count) % count;
  int filled = 0;
  while (filled < fftSize_) {
    const int run = static_cast<int>(std::min<long long>(fftSize_ - filled, count - index));
    CJArrayMath::CopyArray(in + index, segment + filled, run);
    filled += run;
    index = 0;
  }
}

void CJOverlapSaveFilter::Filter(const CJComplex* in, int count, CJComplex* out) {
  const int overlap = GetNumTaps() - 1;
  const int step = fftSize_ - overlap;
  const CJComplex* const spectrum = tapSpectrum_.Data();
  CJComplex* const segment = segment_.Data();
  for (long long first = 0; first < count; first += step) {
    LoadSegment(in, count, first);
    fft_.Forward(segment);
    CJArrayMath::ArrayMult(segment, spectrum, fftSize_);
    fft_.Inverse(segment);
    const int valid = static_cast<int>(std::min<long long>(step, count - first));
    CJArrayMath::CopyArray(segment + overlap, out + first, valid);
  }
}
