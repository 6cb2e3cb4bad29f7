#include "core/CJArrayMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "core/ArrayMathChecks.h"

using namespace arraymath;

namespace {

constexpr int kProductBlockPoints = 50;

// The hot loops below are built for AVX2 and for the baseline, the loader picking the machine's
// (an ifunc). The sanitizer runtimes are not up yet when the loader resolves one, so their builds
// keep the baseline alone.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELTA_SANITIZED_BUILD
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PELTA_SANITIZED_BUILD
#endif
#endif
#ifdef PELTA_SANITIZED_BUILD
#define PELTA_AVX2_CLONES
#else
#define PELTA_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// Element-wise out[i] = op(in[i]) as one plain loop that g++ can vectorise; out may be in.
template <typename In, typename Op>
void Transform(const In* in, float* out, int n, Op op) {
  const std::span<const In> src(in, static_cast<std::size_t>(n));
  const std::span<float> dst(out, static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = op(src[i]);
}

// ln x of a normal, finite x > 0 to about one unit in the last place, in plain arithmetic that g++
// vectorises (std::log does not vectorise, and VOLK's log2 kernel, about 1e-5 off, falls short of
// the accuracy the dB forms hold): x = m 2^e with m in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh(t), t = (m - 1) / (m + 1), |t| < 0.172, by its series to t^9.
float LogOfNormal(float x) {
  constexpr std::uint32_t kSqrtHalfBits = 0x3f3504f3U;
  constexpr float kLn2High = 0.693145752f;  // ln 2 in two parts: e ln 2 stays exact to float
  constexpr float kLn2Low = 1.42860677e-06f;
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const int exponent = static_cast<std::int32_t>(bits - kSqrtHalfBits) >> 23;
  const float m = std::bit_cast<float>(bits - (static_cast<std::uint32_t>(exponent) << 23));
  const float t = (m - 1.0f) / (m + 1.0f);
  const float t2 = t * t;
  const float tail = t2 * (2.0f / 3.0f + t2 * (2.0f / 5.0f + t2 * (2.0f / 7.0f + t2 * (2.0f / 9.0f))));
  const auto e = static_cast<float>(exponent);
  return e * kLn2High + ((2.0f * t + t * tail) + e * kLn2Low);
}

// out = scale ln(in) + offset for normal, finite in > 0.
PELTA_AVX2_CLONES void ScaledLogOfNormals(const float* in, float* out, int n, float scale,
                                          float offset) {
  Transform(in, out, n, [scale, offset](float x) { return scale * LogOfNormal(x) + offset; });
}

// out = scale ln(in) + offset: a zero gives -infinity and is accepted; a negative value fails the
// call (code 2) after the whole pass, as the vector kit reports it. Zeros, negatives, subnormals,
// infinities and NaN send the whole pass to std::log. out may be in.
void NaturalLog(const float* in, float* out, int n, const char* context, float scale = 1.0f,
                float offset = 0.0f) {
  const std::span<const float> src(in, static_cast<std::size_t>(n));
  unsigned negatives = 0;
  unsigned specials = 0;
  for (const float x : src) {
    negatives += x < 0.0f ? 1U : 0U;
    specials += x >= std::numeric_limits<float>::min() && x <= std::numeric_limits<float>::max()
                    ? 0U
                    : 1U;
  }
  if (specials == 0) {
    ScaledLogOfNormals(in, out, n, scale, offset);
  } else {
    Transform(in, out, n, [scale, offset](float x) { return scale * std::log(x) + offset; });
  }
  if (negatives > 0) ThrowNumericFailure(context);
}

// The floor term of the dB forms, 2.30258509299404 * 10^floorLog.
float FloorTerm(float floorLog) {
  return static_cast<float>(2.30258509299404 * std::pow(10.0, static_cast<double>(floorLog)));
}

constexpr auto kLog10OfE = static_cast<float>(0.4342944920063019);

// The dB of a magnitude with the floor term inside the logarithm, plus offset:
// factor * log10(|in| + 2.30258509299404 * 10^(floor / factor)) + offset, in three passes over out
// and no working memory.
template <typename In, typename Magnitudes>
void LogMagdB(const char* context, const In* in, float* out, int n, float floor, float factor,
              float offset, Magnitudes magnitudes) {
  CheckInputOutputCount(context, in, out, n);
  try {
    magnitudes(in, out, n);
    const float floorTerm = FloorTerm(floor / factor);
    Transform(out, out, n, [floorTerm](float x) { return x + floorTerm; });
    NaturalLog(out, out, n, context, factor * kLog10OfE, offset);
  }
  CJ_RETHROW_WITH(context)
}

constexpr auto kComplexMagnitudes = [](const CJComplex* x, float* magnitudes, int n) {
  CJArrayMath::Magnitude(x, magnitudes, n);
};

// atan2(im, re) in plain arithmetic that g++ vectorises, within about 3e-7 rad of the exact angle
// (std::atan2 does not vectorise, and VOLK's atan2 kernel runs no faster than it here). The
// octant reduction keeps the axes exact: +-pi/2 and +-pi come out as the floats nearest them.
float PhaseRadians(CJComplex x) {
  // atan a = a P(a^2) on [0, 1], a least-maximum-error fit, about 1e-7 off in single precision.
  constexpr float c0 = 0.9999998807907104f;
  constexpr float c1 = -0.33332598209381104f;
  constexpr float c2 = 0.19985906779766083f;
  constexpr float c3 = -0.14161229133605957f;
  constexpr float c4 = 0.10498946905136108f;
  constexpr float c5 = -0.07234860211610794f;
  constexpr float c6 = 0.03978126123547554f;
  constexpr float c7 = -0.014401386491954327f;
  constexpr float c8 = 0.0024567325599491596f;
  constexpr float kHalfPi = 1.57079637f;
  constexpr float kPi = 3.14159274f;
  const float absRe = std::fabs(x.re);
  const float absIm = std::fabs(x.im);
  const float larger = std::max(absRe, absIm);
  const float smaller = std::min(absRe, absIm);
  // A point at the origin has angle 0 whatever the signs of its zeros (atan2 would give +-pi).
  const float a = larger > 0.0f ? smaller / larger : 0.0f;
  const float a2 = a * a;
  float angle =
      a * (c0 + a2 * (c1 + a2 * (c2 + a2 * (c3 + a2 * (c4 + a2 * (c5 + a2 * (c6 + a2 * (c7 + a2 * c8))))))));
  angle = absIm > absRe ? kHalfPi - angle : angle;
  angle = x.re < 0.0f ? kPi - angle : angle;
  angle = larger > 0.0f ? std::copysign(angle, x.im) : 0.0f;
  // NaN in, NaN out, as from std::atan2.
  return std::isnan(x.re) || std::isnan(x.im) ? x.re + x.im : angle;
}

// out = PhaseRadians(in).
PELTA_AVX2_CLONES void PhaseLoop(const CJComplex* in, float* out, int n) {
  Transform(in, out, n, PhaseRadians);
}

}  // namespace

void CJArrayMath::InvSqrt(const float* in, float* out, int n) {
  CheckInputOutputCount("CJArrayMath::InvSqrt", in, out, n);
  Transform(in, out, n, [](float x) { return 1.0f / std::sqrt(x); });
}

// ---- Logarithms -----------------------------------------------------------------------------------

void CJArrayMath::Log10(const float* in, float* out, int n, float* work, float floorLog) {
  constexpr const char* context = "CJArrayMath::Log10";
  CheckInputs(context, {in});
  CheckOutput(context, out);
  CheckWorking(context, work);
  CheckCount(context, n);
  const float floorTerm = FloorTerm(floorLog);
  Transform(in, out, n, [floorTerm](float x) { return x + floorTerm; });
  NaturalLog(out, work, n, context);
  Transform(work, out, n, [](float x) { return x * kLog10OfE; });
}

void CJArrayMath::LogMagdB10(const float* in, float* out, int n, float floor) {
  LogMagdB("CJArrayMath::LogMagdB10", in, out, n, floor, 10.0f, 0.0f,
           [](const float* x, float* magnitudes, int k) { Abs(x, magnitudes, k); });
}

void CJArrayMath::LogMagdB20(const CJComplex* in, float* out, int n, float floor) {
  LogMagdB("CJArrayMath::LogMagdB20", in, out, n, floor, 20.0f, 0.0f, kComplexMagnitudes);
}

void CJArrayMath::LogMagdBm(const CJComplex* in, float* out, int n, float floor) {
  try {
    // LogMagdB20 with the 10 dB added in its last pass.
    LogMagdB("CJArrayMath::LogMagdB20", in, out, n, floor - 10.0f, 20.0f, 10.0f,
             kComplexMagnitudes);
  }
  CJ_RETHROW_WITH("CJArrayMath::LogMagdBm")
}

void CJArrayMath::WattsTodBm(const float* in, float* out, int n) {
  constexpr const char* context = "CJArrayMath::WattsTodBm";
  CheckInputOutputCount(context, in, out, n);
  try {
    const TempBuffer<float> work1(n);
    const TempBuffer<float> work2(n);
    WattsTodBm(in, out, work1.get(), work2.get(), n);
  }
  CJ_RETHROW_WITH(context)
}

void CJArrayMath::WattsTodBm(const float* in, float* out, float* work1, float* work2, int n) {
  constexpr const char* context = "CJArrayMath::WattsTodBm";
  CheckInputs(context, {in});
  CheckOutput(context, out);
  CheckWorking(context, work1);
  CheckWorking(context, work2);
  CheckCount(context, n);
  constexpr auto kTenOverLn10 = static_cast<float>(4.3429446);
  NaturalLog(in, work1, n, context);
  Transform(work1, work2, n, [](float x) { return x * kTenOverLn10; });
  Transform(work2, out, n, [](float x) { return x + 30.0f; });
}

// ---- Phase ----------------------------------------------------------------------------------------

void CJArrayMath::Phase(const CJComplex* in, float* out, int n) {
  CheckInputsAndCount("CJArrayMath::Phase", {in, out}, n);
  PhaseLoop(in, out, n);
}

void CJArrayMath::PhaseDeg(const CJComplex* in, float* out, int n) {
  constexpr const char* context = "CJArrayMath::PhaseDeg";
  CheckInputsAndCount(context, {in, out}, n);
  try {
    Phase(in, out, n);
    // The float nearest 180 / pi: -pi maps to exactly -180 and pi to 180.
    ArrayScalarMult(out, 57.29578f, n);
  }
  CJ_RETHROW_WITH(context)
}

void CJArrayMath::UnwrapPhaseDeg(const CJComplex* in, float* out, int n) {
  CheckInputsAndCount("CJArrayMath::UnwrapPhaseDeg", {in, out}, n);
  PhaseDeg(in, out, n);
  const std::span<float> phase(out, static_cast<std::size_t>(n));
  double offset = 0.0;
  float previous = phase[0];
  for (float& value : phase) {
    // Decided on the wrapped values, so the correction never feeds back into the test.
    const float step = value - previous;
    if (step > 180.0f) {
      offset -= 360.0;
    } else if (step < -180.0f) {
      offset += 360.0;
    }
    previous = value;
    value = static_cast<float>(value + offset);
  }
}

void CJArrayMath::DerivUnwrapPhaseDeg(const CJComplex* in, float* out, int n, double scale) {
  constexpr const char* context = "CJArrayMath::DerivUnwrapPhaseDeg";
  CheckInputsAndCount(context, {in, out}, n);
  try {
    UnwrapPhaseDeg(in, out, n);
    if (n == 1) {
      // One point has no neighbour to differ from: no change of phase.
      out[0] = 0.0f;
    } else {
      for (int i = 0; i + 1 < n; ++i) out[i] = out[i + 1] - out[i];
      out[n - 1] = out[n - 2];
    }
    ArrayScalarMult(out, static_cast<float>(scale * 0.0174532925199 / 6.28318530718), n);
  }
  CJ_RETHROW_WITH(context)
}

// ---- Sequences ------------------------------------------------------------------------------------

void CJArrayMath::Ramp(float* data, int n, float offset, float slope) {
  CheckInputsAndCount("CJArrayMath::Ramp", {data}, n);
  const std::span<float> values(data, static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = offset + static_cast<float>(i) * slope;
}

void CJArrayMath::Ramp(double* data, int n, double offset, double slope) {
  CheckInputsAndCount("CJArrayMath::Ramp", {data}, n);
  const std::span<double> values(data, static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = offset + static_cast<double>(i) * slope;
}

void CJArrayMath::CreateIteratedProduct(CJComplex* out, int n, const CJComplex& start,
                                        const CJComplex& step) {
  constexpr const char* context = "CJArrayMath::CreateIteratedProduct";
  CheckInputsAndCount(context, {out}, n);
  try {
    const TempBuffer<CJComplex> block(kProductBlockPoints);
    const CJComplex first = start;
    const double stepRe = step.re;
    const double stepIm = step.im;
    // Powers step^k by repeated multiplication in double precision, exact to it within a block.
    double powerRe = 1.0;
    double powerIm = 0.0;
    for (int k = 0; k < kProductBlockPoints; ++k) {
      CJComplex power;
      power.Set(powerRe, powerIm);
      block.get()[k] = first * power;
      const double re = powerRe * stepRe - powerIm * stepIm;
      powerIm = powerRe * stepIm + powerIm * stepRe;
      powerRe = re;
    }
    // One multiplication by step^50 per further block: the error grows once per block, not per point.
    CJComplex blockStep;
    blockStep.Set(powerRe, powerIm);
    for (std::int64_t offset = 0; offset < n; offset += kProductBlockPoints) {
      const auto count = static_cast<int>(std::min<std::int64_t>(kProductBlockPoints, n - offset));
      CopyArray(block.get(), out + offset, count);
      ArrayScalarMult(block.get(), blockStep, kProductBlockPoints);
    }
  }
  CJ_RETHROW_WITH(context)
}
