#pragma once

#include <algorithm>
#include <cmath>

// Data values of one plot axis to pixel coordinates, as the traces are drawn: a value is limited to
// the axis (NaN to its minimum), taken as its offset from the minimum (in decades on a logarithmic
// axis), scaled, shifted to the plot area and rounded to the nearest pixel, halves to even. Results
// are saturated to +-2^30, and a scale that is not a number gives the origin.
class CWAxisProjection {
 public:
  // Pixels per data unit (per decade when logarithmic; negative for an upward y axis), and the pixel
  // of the minimum.
  CWAxisProjection(double min, double max, bool logarithmic, double pixelsPerUnit, int originPx)
      : min_(min), max_(max), logMin_(logarithmic ? std::log10(min) : 0.0), scale_(pixelsPerUnit),
        origin_(originPx), log_(logarithmic) {}

  [[nodiscard]] int operator()(double v) const {
    v = v > max_ ? max_ : v;
    v = v >= min_ ? v : min_;
    const double offset = log_ ? std::log10(v) - logMin_ : v - min_;
    return RoundHalfEven(offset * scale_ + static_cast<double>(origin_));
  }

  // A pixel coordinate of a double, saturated to +-2^30 so that later sums cannot overflow; NaN
  // gives nanPixel.
  [[nodiscard]] static int Saturated(double v, int nanPixel) {
    if (std::isnan(v)) return nanPixel;
    return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
  }

 private:
  static constexpr double kPixelLimit = 1 << 30;

  [[nodiscard]] int RoundHalfEven(double p) const {
    if (!(std::fabs(p) < kPixelLimit)) return Saturated(p, origin_);
    // Adding and taking away 1.5 * 2^52 leaves the nearest integer, halves to even.
    constexpr double kRoundingShift = 6755399441055744.0;
    return static_cast<int>((p + kRoundingShift) - kRoundingShift);
  }

  double min_;
  double max_;
  double logMin_;
  double scale_;
  int origin_;
  bool log_;
};
