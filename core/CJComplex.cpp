#include "core/CJComplex.h"

#include <cmath>

namespace {
// Angles on the imaginary axis use this decimal constant rather than the full-precision pi/2, so
// they are the same whichever side of the axis produced them.
constexpr double kQuarterTurnRad = 1.5707963268;
}  // namespace

float CJComplex::Mag() const {
  const float sumOfSquares = re * re + im * im;
  return static_cast<float>(std::sqrt(static_cast<double>(sumOfSquares)));
}

double CJComplex::Phase() const {
  if (re == 0.0f) {
    if (im > 0.0f) return kQuarterTurnRad;
    if (im < 0.0f) return -kQuarterTurnRad;
    if (im == 0.0f) return 0.0;
  }
  return std::atan2(static_cast<double>(im), static_cast<double>(re));
}
