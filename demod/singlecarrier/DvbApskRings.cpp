#include "demod/singlecarrier/DvbApskRings.h"

#include <cmath>
#include <numbers>

#include "dsp/CJSymbol.h"

DvbApskRings DvbApskRingsOf(int symbolType, const DvbRingRatios& ratios) {
  // The ratio of the outer ring to the innermost one of each type; the rings between take the
  // ratios before it in order.
  int outerRatioIndex = 0;
  switch (symbolType) {
    case SYMBOL_16APSK:
      outerRatioIndex = 0;
      break;
    case SYMBOL_32APSK:
      outerRatioIndex = 1;
      break;
    case SYMBOL_64APSK:
      outerRatioIndex = 2;
      break;
    case SYMBOL_256APSK:
      outerRatioIndex = 6;
      break;
    default:
      return {};
  }
  const auto outer = static_cast<double>(ratios[static_cast<std::size_t>(outerRatioIndex)]);
  DvbApskRings rings;
  rings.count = outerRatioIndex + 2;
  rings.radius[0] = 1.0 / outer;
  for (int k = 1; k <= outerRatioIndex; ++k) {
    rings.radius[static_cast<std::size_t>(k)] =
        static_cast<double>(ratios[static_cast<std::size_t>(k - 1)]) / outer;
  }
  rings.radius[static_cast<std::size_t>(outerRatioIndex + 1)] = 1.0;
  return rings;
}

CJComplex DvbPolarPoint(double radius, double angleDeg) {
  CJComplex point;
  // On the axes cos and sin are exact, as the PSK tables have them.
  const double quarterTurns = angleDeg / 90.0;
  if (quarterTurns == std::round(quarterTurns)) {
    constexpr double kCos[4] = {1.0, 0.0, -1.0, 0.0};
    const auto quarter = static_cast<int>(std::fmod(std::fmod(quarterTurns, 4.0) + 4.0, 4.0));
    point.Set(radius * kCos[quarter], radius * kCos[(quarter + 3) % 4]);
    return point;
  }
  const double angleRad = angleDeg / 180.0 * std::numbers::pi;
  point.Set(radius * std::cos(angleRad), radius * std::sin(angleRad));
  return point;
}
