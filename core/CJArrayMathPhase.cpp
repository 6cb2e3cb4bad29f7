#include "core/CJArrayMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/ArrayMathChecks.h"

using namespace arraymath;

namespace {

constexpr int kProductBlockPoints = 50;

// Element-wise out[i] = op(in[i]) as one plain loop that g++ can vectorise; out may be in.
template <typename In, typename Op>
void Transform(const In* in, float* out, int n, Op op) {
  const std::span<const In> src(in, static_cast<std::size_t>(n));
  const std::span<float> dst(out, static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = op(src[i]);
}

// out = ln(in): a zero gives -infinity and is accepted; a negative value fails the call (code 2)
// after the whole pass, as the vector kit reports it.
void NaturalLog(const float* in, float* out, int n, const char* context) {
  const std::span<const float> src(in, static_cast<std::size_t>(n));
  unsigned negatives = 0;
  for (const float x : src) negatives += x < 0.0f ? 1U : 0U;
  Transform(in, out, n, [](float x) { return std::log(x); });
  if (negatives > 0) ThrowNumericFailure(context);
}

// The dB of a magnitude with the floor term inside the logarithm:
// factor * log10(|in| + 2.30258509299404 * 10^(floor / factor)).
template <typename In, typename Magnitudes>
void LogMagdB(const char* context, const In* in, float* out, int n, float floor, float factor,
              Magnitudes magnitudes) {
  CheckInputOutputCount(context, in, out, n);
  try {
    const TempBuffer<float> linear(n);
    const TempBuffer<float> logs(n);
    magnitudes(in, linear.get(), n);
    CJArrayMath::Log10(linear.get(), logs.get(), n, out, floor / factor);
    CJArrayMath::ArrayScalarMult(logs.get(), factor, out, n);
  }
  CJ_RETHROW_WITH(context)
}

float PhaseRadians(CJComplex x) {
  // A point at the origin has angle 0 whatever the signs of its zeros (atan2 would give +-pi).
  if (x.re == 0.0f && x.im == 0.0f) return 0.0f;
  return std::atan2(x.im, x.re);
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
  const auto floorTerm =
      static_cast<float>(2.30258509299404 * std::pow(10.0, static_cast<double>(floorLog)));
  constexpr auto kLog10OfE = static_cast<float>(0.4342944920063019);
  Transform(in, out, n, [floorTerm](float x) { return x + floorTerm; });
  NaturalLog(out, work, n, context);
  Transform(work, out, n, [](float x) { return x * kLog10OfE; });
}

void CJArrayMath::LogMagdB10(const float* in, float* out, int n, float floor) {
  LogMagdB("CJArrayMath::LogMagdB10", in, out, n, floor, 10.0f,
           [](const float* x, float* magnitudes, int k) { Abs(x, magnitudes, k); });
}

void CJArrayMath::LogMagdB20(const CJComplex* in, float* out, int n, float floor) {
  LogMagdB("CJArrayMath::LogMagdB20", in, out, n, floor, 20.0f,
           [](const CJComplex* x, float* magnitudes, int k) { Magnitude(x, magnitudes, k); });
}

void CJArrayMath::LogMagdBm(const CJComplex* in, float* out, int n, float floor) {
  try {
    LogMagdB20(in, out, n, floor - 10.0f);
    ArrayScalarAdd(out, 10.0f, n);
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
  Transform(in, out, n, PhaseRadians);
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
