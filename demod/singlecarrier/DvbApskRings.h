#pragma once

#include <array>

#include "core/CJComplex.h"

// The ring-radius ratios gamma1 .. gamma7 of the DVB APSK constellations: the ratios of the outer
// rings to the innermost one, as the receiver settings keep them.
using DvbRingRatios = std::array<float, 7>;

// The ratios the DVB tools start with.
inline constexpr DvbRingRatios kDefaultDvbRingRatios = {2.53f, 4.3f, 7.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// Ring radii of a DVB APSK type relative to its outer ring (radius 1), innermost first:
//   16-APSK: 1/g1, 1;  32-APSK: 1/g2, g1/g2, 1;  64-APSK: 1/g3, g1/g3, g2/g3, 1;
//   256-APSK: 1/g7, g1/g7, .. g6/g7, 1.
// Computed in double precision from the float ratios, so that the mapper and the slicer agree.
struct DvbApskRings {
  std::array<double, 8> radius{};
  int count = 0;  // 0 for a type that is not a DVB APSK type
};

[[nodiscard]] DvbApskRings DvbApskRingsOf(int symbolType, const DvbRingRatios& ratios);

// radius x (cos, sin) of an angle in degrees, evaluated in double precision and stored as floats.
// Points on the axes are exact; other angles are turned into radians as a fraction of pi, so 45,
// 135, -45 and -135 degrees are exactly pi/4, 3pi/4, -pi/4 and -3pi/4.
[[nodiscard]] CJComplex DvbPolarPoint(double radius, double angleDeg);
