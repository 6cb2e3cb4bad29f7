#include "dsp/FirCore.h"

#include <cstdint>

#include "core/CJError.h"

namespace {

// Independent partial sums, so that the compiler can keep several vector accumulators busy without
// reordering any one sum. A multiple of 2 keeps the I and Q terms of complex data in separate
// lanes.
constexpr int kLanes = 16;

// The floats of one point of T.
template <typename T>
constexpr int kFloatsPerPoint = sizeof(T) / sizeof(float);

// Sum of x[i] h[i] over count floats, accumulated per lane i % kLanes.
void AccumulateLanes(const float* x, const float* h, int count, float (&lanes)[kLanes]) {
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    for (int l = 0; l < kLanes; ++l) lanes[l] += x[i + l] * h[i + l];
  }
  for (int l = 0; i + l < count; ++l) lanes[l] += x[i + l] * h[i + l];
}

float ContiguousSum(const float* x, const float* laneTaps, int numTaps) {
  float lanes[kLanes] = {};
  AccumulateLanes(x, laneTaps, numTaps, lanes);
  float sum = 0.0f;
  for (const float lane : lanes) sum += lane;
  return sum;
}

CJComplex ContiguousSum(const CJComplex* x, const float* laneTaps, int numTaps) {
  float lanes[kLanes] = {};
  AccumulateLanes(reinterpret_cast<const float*>(x), laneTaps, 2 * numTaps, lanes);
  CJComplex sum;
  for (int l = 0; l < kLanes; l += 2) {
    sum.re += lanes[l];
    sum.im += lanes[l + 1];
  }
  return sum;
}

void AddProduct(float& sum, float tap, float x) { sum += tap * x; }
void AddProduct(CJComplex& sum, float tap, const CJComplex& x) {
  sum.re += tap * x.re;
  sum.im += tap * x.im;
}

}  // namespace

template <typename T>
void FirCore<T>::SetTaps(const float* taps, int n) {
  taps_.assign(taps, taps + n);
  laneTaps_.resize(static_cast<std::size_t>(n) * kFloatsPerPoint<T>);
  for (int j = 0; j < n; ++j) {
    for (int c = 0; c < kFloatsPerPoint<T>; ++c) laneTaps_[j * kFloatsPerPoint<T> + c] = taps[j];
  }
}

template <typename T>
void FirCore<T>::Apply(const T* data, int count, int rate, const char* context) {
  if (count < 1) throw CJError("Invalid number of input points.", context);
  if (data == nullptr) throw CJError("Null pointer to input data.", context);
  if (rate < 1) throw CJError("Invalid decimation rate.", context);
  if (count / rate < 1) throw CJError("Invalid number of input points.", context);
  if (taps_.empty()) throw CJError("Invalid number of filter coefficients.", context);
  try {
    output_.resize(static_cast<std::size_t>(count / rate));
  } catch (const std::bad_alloc&) {
    output_ = {};
    throw CJError(QERR_ALLOC, context);
  }
  Filter(data, count, rate, output_.data());
}

template <typename T>
void FirCore<T>::Filter(const T* in, int count, int rate, T* out) const {
  const int n = GetNumTaps();
  const std::int64_t half = n / 2;
  const int numOut = count / rate;
  for (int k = 0; k < numOut; ++k) {
    const std::int64_t start = static_cast<std::int64_t>(k) * rate - half;
    if (start >= 0 && start + n <= count) {
      out[k] = ContiguousSum(in + start, laneTaps_.data(), n);
      continue;
    }
    // Near the ends the filter reaches round to the other end of the block.
    int index = static_cast<int>(((start % count) + count) % count);
    T sum{};
    for (int j = 0; j < n; ++j) {
      AddProduct(sum, taps_[j], in[index]);
      if (++index == count) index = 0;
    }
    out[k] = sum;
  }
}

template class FirCore<float>;
template class FirCore<CJComplex>;
