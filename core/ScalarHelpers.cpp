#include "core/ScalarHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kZeroPowerdBm = -200.0f;

// Adds or subtracts one half in the argument's own precision, then truncates toward zero, with
// saturation instead of the undefined conversion of an out-of-range value.
template <typename Int, typename Real>
Int RoundHalfAwayFromZero(Real x) {
  if (std::isnan(x)) return 0;
  const Real shifted = x > Real(0) ? x + Real(0.5) : x - Real(0.5);
  // -min is a power of two, so it is exact in either floating type.
  const Real limit = -static_cast<Real>(std::numeric_limits<Int>::min());
  if (shifted >= limit) return std::numeric_limits<Int>::max();
  if (shifted <= -limit) return std::numeric_limits<Int>::min();
  return static_cast<Int>(shifted);
}

}  // namespace

std::int32_t RoundToInt(float x) { return RoundHalfAwayFromZero<std::int32_t>(x); }
std::int32_t RoundToInt(double x) { return RoundHalfAwayFromZero<std::int32_t>(x); }
std::int64_t RoundToInt64(double x) { return RoundHalfAwayFromZero<std::int64_t>(x); }

std::int16_t TruncateToInt16(float x) {
  if (std::isnan(x)) return 0;
  // Both limits are exact in single precision.
  constexpr auto lowest = static_cast<float>(std::numeric_limits<std::int16_t>::min());
  constexpr auto highest = static_cast<float>(std::numeric_limits<std::int16_t>::max());
  return static_cast<std::int16_t>(std::clamp(x, lowest, highest));
}

float WattsTodBm(float watts) {
  if (watts <= 0.0f) return kZeroPowerdBm;
  return static_cast<float>(10.0 * std::log10(static_cast<double>(watts)) + 30.0);
}

float dB20ToLinear(float dB) {
  return static_cast<float>(std::pow(10.0, static_cast<double>(dB) / 20.0));
}

bool IsApproxEqual(float a, float b, float tolerance) {
  return IsApproxEqual(a, b, static_cast<double>(tolerance));
}

bool IsApproxEqual(float a, float b, double tolerance) {
  const float difference = a - b;
  return tolerance >= std::fabs(static_cast<double>(difference));
}

bool IsApproxEqual(double a, double b, double tolerance) { return tolerance >= std::fabs(a - b); }

bool IsLessOrApproxEqual(double a, double b, double tolerance) {
  return IsApproxEqual(a, b, tolerance) || a < b;
}
