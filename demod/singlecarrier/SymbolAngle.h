#pragma once

#include <cmath>

#include "core/CJComplex.h"

// Degrees per radian as the single-carrier tools have always converted angles.
inline constexpr double kDegPerRad = 57.2957795131;

// Angle of a symbol in degrees, atan2(Q, I). A symbol whose I part is zero, of either sign, lies on
// the Q axis at exactly +90 or -90 degrees by the sign of Q, and the origin itself at 0, where
// atan2 would give 180 for a negative zero. The decision boundaries on the Q axis depend on this.
inline double SymbolAngleDeg(const CJComplex& symbol) {
  if (symbol.re == 0.0f) {
    if (symbol.im > 0.0f) return 90.0;
    if (symbol.im < 0.0f) return -90.0;
    return 0.0;
  }
  return std::atan2(static_cast<double>(symbol.im), static_cast<double>(symbol.re)) * kDegPerRad;
}
