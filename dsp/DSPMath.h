#pragma once

#include <cmath>

#include "core/CJComplex.h"

// 2 pi to 12 significant digits: the chirps, the DFT weights and the windows have always been built
// with this value, and results repeat only with it.
inline constexpr double kTwoPi12Digits = 6.28318530718;

// e^(j angle) in single precision, from an angle in radians evaluated in double precision.
inline CJComplex UnitPhasor(double angleRad) {
  CJComplex c;
  c.Set(std::cos(angleRad), std::sin(angleRad));
  return c;
}
