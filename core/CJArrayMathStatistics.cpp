#include "core/CJArrayMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "core/ArrayMathChecks.h"

using namespace arraymath;

namespace {

template <typename T>
std::span<const T> View(const T* p, int n) {
  return {p, static_cast<std::size_t>(n)};
}
template <typename T>
std::span<T> View(T* p, int n) {
  return {p, static_cast<std::size_t>(n)};
}

// The value that `better` prefers over every other, and its first position.
template <typename T, typename Better>
T FindExtreme(const T* p, int n, int* index, Better better) {
  const std::span<const T> values = View(p, n);
  std::size_t best = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (better(values[i], values[best])) best = i;
  }
  if (index != nullptr) *index = static_cast<int>(best);
  return values[best];
}

constexpr auto kGreater = [](auto x, auto y) { return x > y; };
constexpr auto kLess = [](auto x, auto y) { return x < y; };

template <typename T, typename Exceeds>
void Limit(const char* context, const T* in, T level, T* out, int n, Exceeds exceeds) {
  CheckInputsAndCount(context, {in, out}, n);
  const std::span<const T> src = View(in, n);
  const std::span<T> dst = View(out, n);
  // A NaN compares false and passes unchanged.
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = exceeds(src[i], level) ? level : src[i];
}

// The odd window length of a smoothing window, halved (integer division).
int HalfWindow(int window) {
  const int length = window % 2 == 1 ? window : window + 1;
  return length / 2;
}

// out[i] = average(sum of in over the window of half width h centred on i and clipped to the
// block, number of points in that sum). A window clipped to the points that exist gives the same
// sum as one padded with zeros: adding a zero to the double-precision accumulator changes nothing.
template <typename T, typename Average>
void WholeWindowAverages(const T* in, T* out, int from, int to, int halfWidth, Average average) {
  const int length = 2 * halfWidth + 1;
  for (int i = from; i < to; ++i) out[i] = average(CJArrayMath::Sum(in + i - halfWidth, length), length);
}

// The same for float, several windows at a time: each window's sum still adds its points one by
// one in order in double precision, as CJArrayMath::Sum does, so every average keeps its bits, but
// the independent sums of neighbouring windows run side by side instead of one long chain of
// dependent additions after another.
template <typename Average>
void WholeWindowAverages(const float* in, float* out, int from, int to, int halfWidth,
                         Average average) {
  constexpr int kWindows = 8;
  const int length = 2 * halfWidth + 1;
  int i = from;
  for (; i + kWindows <= to; i += kWindows) {
    double sums[kWindows] = {};
    const float* first = in + i - halfWidth;
    for (int j = 0; j < length; ++j) {
      for (int w = 0; w < kWindows; ++w) sums[w] += first[j + w];
    }
    for (int w = 0; w < kWindows; ++w) out[i + w] = average(static_cast<float>(sums[w]), length);
  }
  for (; i < to; ++i) out[i] = average(CJArrayMath::Sum(in + i - halfWidth, length), length);
}

template <typename T, typename Average>
void MovingAverage(const T* in, T* out, int n, int halfWidth, Average average) {
  const auto clipped = [&](int i) {
    const int first = std::max(0, i - halfWidth);
    const int last = std::min(i, n - 1 - halfWidth) + halfWidth;
    const int count = last - first + 1;
    out[i] = average(CJArrayMath::Sum(in + first, count), count);
  };
  // Windows clipped at the start, the windows the block holds whole, and those clipped at the end.
  int i = 0;
  for (; i < n && i < halfWidth; ++i) clipped(i);
  if (i < n - halfWidth) {
    WholeWindowAverages(in, out, i, n - halfWidth, halfWidth, average);
    i = n - halfWidth;
  }
  for (; i < n; ++i) clipped(i);
}

// A window that smooths nothing: below 1, or as long as the block or longer.
bool SmoothsNothing(int n, int window) { return window < 1 || window >= n; }

}  // namespace

// ---- Sums -----------------------------------------------------------------------------------------

std::int32_t CJArrayMath::Sum(const std::int32_t* p, int n) {
  CheckInputsAndCount("CJArrayMath::Sum", {p}, n);
  std::int64_t sum = 0;
  for (const std::int32_t x : View(p, n)) sum += x;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

float CJArrayMath::Sum(const float* p, int n) {
  CheckInputsAndCount("CJArrayMath::Sum", {p}, n);
  double sum = 0.0;
  for (const float x : View(p, n)) sum += x;
  return static_cast<float>(sum);
}

CJComplex CJArrayMath::Sum(const CJComplex* p, int n) {
  CheckInputsAndCount("CJArrayMath::Sum", {p}, n);
  double re = 0.0;
  double im = 0.0;
  for (const CJComplex& x : View(p, n)) {
    re += x.re;
    im += x.im;
  }
  CJComplex sum;
  sum.Set(re, im);
  return sum;
}

// ---- Maxima and minima ----------------------------------------------------------------------------

float CJArrayMath::FindMax(const float* p, int n, int* index) {
  CheckInputsAndCount("CJArrayMath::FindMax", {p}, n);
  return FindExtreme(p, n, index, kGreater);
}

double CJArrayMath::FindMax(const double* p, int n) {
  CheckInputsAndCount("CJArrayMath::FindMax", {p}, n);
  return FindExtreme(p, n, nullptr, kGreater);
}

float CJArrayMath::FindMaxMag(const CJComplex* p, int n, int* index) {
  constexpr const char* context = "CJArrayMath::FindMaxMag";
  CheckInputsAndCount(context, {p}, n);
  try {
    const TempBuffer<float> magnitudes(n);
    Magnitude(p, magnitudes.get(), n);
    return FindMax(magnitudes.get(), n, index);
  }
  CJ_RETHROW_WITH(context)
}

float CJArrayMath::FindMaxAbs(const float* p, int n) {
  constexpr const char* context = "CJArrayMath::FindMaxAbs";
  CheckInputsAndCount(context, {p}, n);
  try {
    const TempBuffer<float> magnitudes(n);
    Abs(p, magnitudes.get(), n);
    return FindMax(magnitudes.get(), n);
  }
  CJ_RETHROW_WITH(context)
}

void CJArrayMath::FindMaxPtByPt(const float* a, float* hold, int n) {
  CheckInputsAndCount("CJArrayMath::FindMaxPtByPt", {a, hold}, n);
  const std::span<const float> src = View(a, n);
  const std::span<float> dst = View(hold, n);
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = src[i] > dst[i] ? src[i] : dst[i];
}

float CJArrayMath::FindMin(const float* p, int n, int* index) {
  CheckInputsAndCount("CJArrayMath::FindMin", {p}, n);
  return FindExtreme(p, n, index, kLess);
}

double CJArrayMath::FindMin(const double* p, int n, int* index) {
  CheckInputsAndCount("CJArrayMath::FindMin", {p}, n);
  return FindExtreme(p, n, index, kLess);
}

// ---- Averages -------------------------------------------------------------------------------------

float CJArrayMath::CalcRMSAverage(const CJComplex* p, int n) {
  CheckInputsAndCount("CJArrayMath::CalcRMSAverage", {p}, n);
  float sum = 0.0f;
  for (const CJComplex& x : View(p, n)) sum += x.re * x.re + x.im * x.im;
  if (!(sum > 0.0f)) return 0.0f;
  return static_cast<float>(std::sqrt(static_cast<double>(sum / static_cast<float>(n))));
}

float CJArrayMath::CalcMagAverage(const CJComplex* p, int n) {
  constexpr const char* context = "CJArrayMath::CalcMagAverage";
  CheckInputsAndCount(context, {p}, n);
  try {
    const TempBuffer<float> magnitudes(n);
    Magnitude(p, magnitudes.get(), n);
    return Sum(magnitudes.get(), n) / static_cast<float>(n);
  }
  CJ_RETHROW_WITH(context)
}

float CJArrayMath::CalcMean(const float* p, int n) {
  CheckInputsAndCount("CJArrayMath::CalcMean", {p}, n);
  double sum = 0.0;
  for (const float x : View(p, n)) sum += x;
  return static_cast<float>(sum / n);
}

void CJArrayMath::CalcMeanStdDev(const float* p, int n, float* mean, float* stdDev) {
  constexpr const char* context = "CJArrayMath::CalcMeanStdDev";
  CheckInputsAndCount(context, {p}, n);
  // The sample deviation needs two points; missing result pointers are a numeric failure too.
  if (n < 2 || mean == nullptr || stdDev == nullptr) ThrowNumericFailure(context);
  double s1 = 0.0;
  double s2 = 0.0;
  for (const float x : View(p, n)) {
    s1 += x;
    s2 += static_cast<double>(x) * x;
  }
  const double count = n;
  const double d = s2 * count - s1 * s1;
  *mean = static_cast<float>(s1 / count);
  *stdDev = d > 0.0 ? static_cast<float>(std::sqrt(d / ((count - 1.0) * count))) : 0.0f;
}

// ---- Search, normalisation, limits and smoothing --------------------------------------------------

int CJArrayMath::FindNearestIndex(const double* data, int n, double x) {
  constexpr const char* context = "CJArrayMath::FindNearestIndex";
  if (data == nullptr) ThrowArgumentError("Null pointer to data.", context);
  if (n <= 1) return 0;
  try {
    const TempBuffer<double> distances(n);
    CopyArray(data, distances.get(), n);
    ArrayScalarAdd(distances.get(), -x, n);
    Abs(distances.get(), n);
    int index = 0;
    FindMin(distances.get(), n, &index);
    return index;
  }
  CJ_RETHROW_WITH(context)
}

void CJArrayMath::NormalizeToOne(float* data, int n) {
  CheckInputsAndCount("CJArrayMath::NormalizeToOne", {data}, n);
  const float largest = std::fabs(FindMax(data, n));
  const float smallest = std::fabs(FindMin(data, n));
  const float peak = smallest > largest ? smallest : largest;
  // An all-zero (or NaN) block has no peak to scale to; scaling by 1/0 would turn it into NaN.
  if (!(peak > 0.0f)) return;
  ArrayScalarMult(data, 1.0f / peak, n);
}

void CJArrayMath::NormalizeToOne(CJComplex* data, int n) {
  CheckInputsAndCount("CJArrayMath::NormalizeToOne", {data}, n);
  float maxRe = data[0].re;
  float minRe = data[0].re;
  float maxIm = data[0].im;
  float minIm = data[0].im;
  for (const CJComplex& x : View(data, n)) {
    maxRe = std::max(maxRe, x.re);
    minRe = std::min(minRe, x.re);
    maxIm = std::max(maxIm, x.im);
    minIm = std::min(minIm, x.im);
  }
  const float peak =
      std::max({std::fabs(maxRe), std::fabs(minRe), std::fabs(maxIm), std::fabs(minIm)});
  if (!(peak > 0.0f)) return;
  ArrayScalarMult(data, 1.0f / peak, n);
}

void CJArrayMath::LimitMaxValue(const std::int32_t* in, std::int32_t level, std::int32_t* out, int n) {
  Limit("CJArrayMath::LimitMaxValue", in, level, out, n, kGreater);
}
void CJArrayMath::LimitMaxValue(const float* in, float level, float* out, int n) {
  Limit("CJArrayMath::LimitMaxValue", in, level, out, n, kGreater);
}
// The in-place limits cannot fail once their arguments passed, so they need no temporary.
void CJArrayMath::LimitMaxValue(float* data, float level, int n) {
  Limit("CJArrayMath::LimitMaxValue", data, level, data, n, kGreater);
}
void CJArrayMath::LimitMaxValue(double* data, double level, int n) {
  Limit("CJArrayMath::LimitMaxValue", data, level, data, n, kGreater);
}

void CJArrayMath::LimitMinValue(const std::int32_t* in, std::int32_t level, std::int32_t* out, int n) {
  Limit("CJArrayMath::LimitMinValue", in, level, out, n, kLess);
}
void CJArrayMath::LimitMinValue(const float* in, float level, float* out, int n) {
  Limit("CJArrayMath::LimitMinValue", in, level, out, n, kLess);
}
void CJArrayMath::LimitMinValue(float* data, float level, int n) {
  Limit("CJArrayMath::LimitMinValue", data, level, data, n, kLess);
}
void CJArrayMath::LimitMinValue(double* data, double level, int n) {
  Limit("CJArrayMath::LimitMinValue", data, level, data, n, kLess);
}

void CJArrayMath::Smooth(float* data, int n, int window) {
  constexpr const char* context = "CJArrayMath::Smooth";
  CheckInputsAndCount(context, {data}, n);
  if (SmoothsNothing(n, window)) return;
  const int halfWidth = HalfWindow(window);
  // Zeros beyond both ends: every average divides by the full window length.
  const auto length = static_cast<float>(2 * halfWidth + 1);
  try {
    const TempBuffer<float> original(n);
    CopyArray(data, original.get(), n);
    MovingAverage(original.get(), data, n, halfWidth, [length](float sum, int) { return sum / length; });
  }
  CJ_RETHROW_WITH(context)
}

// Receivers rely on out holding the (unsmoothed) block even when the window smooths nothing.
void CJArrayMath::Smooth(const float* in, float* out, int n, int window) {
  CheckInputsAndCount("CJArrayMath::Smooth", {in, out}, n);
  if (SmoothsNothing(n, window)) {
    CopyArray(in, out, n);
    return;
  }
  MovingAverage(in, out, n, HalfWindow(window),
                [](float sum, int count) { return sum / static_cast<float>(count); });
}

void CJArrayMath::Smooth(const CJComplex* in, CJComplex* out, int n, int window) {
  CheckInputsAndCount("CJArrayMath::Smooth", {in, out}, n);
  if (SmoothsNothing(n, window)) {
    CopyArray(in, out, n);
    return;
  }
  // The complex quotient sum / (count + 0j) as the vector kit forms it.
  MovingAverage(in, out, n, HalfWindow(window), [](CJComplex sum, int count) {
    const auto c = static_cast<float>(count);
    const float c2 = c * c;
    return CJComplex(sum.re * c / c2, sum.im * c / c2);
  });
}
