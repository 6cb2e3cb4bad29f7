#pragma once

#include <cmath>
#include <span>

// Data values of one plot axis to pixel coordinates, as the traces are drawn: a value is limited to
// the axis (NaN to its minimum), taken as its offset from the minimum (in decades on a logarithmic
// axis), scaled, shifted to the plot area and rounded to the nearest pixel, halves to even. Results
// are saturated to +-2^30; a scale that is not a finite number maps everything to the origin.
class CWAxisProjection {
 public:
  // Pixels per data unit (per decade when logarithmic; negative for an upward y axis), and the pixel
  // of the minimum.
  CWAxisProjection(double min, double max, bool logarithmic, double pixelsPerUnit, int originPx)
      : min_(min), max_(max), logMin_(logarithmic ? std::log10(min) : 0.0),
        scale_(std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 0.0), origin_(originPx), log_(logarithmic),
        // A linear axis whose pixels cannot leave the saturation range needs no saturation.
        bounded_(!logarithmic && std::fabs((max - min) * scale_) + std::fabs(origin_) < kPixelLimit / 2) {}

  [[nodiscard]] int operator()(double v) const { return log_ ? ProjectLog(v) : ProjectLinear(v); }

  // The pixels of a block of values (pixels holds at least as many), as operator() gives them.
  // Values: a span, or anything else read by index with a size().
  template <typename Values>
  void Map(const Values& values, int* pixels) const {
    const std::size_t n = values.size();
    if (log_) {
      for (std::size_t i = 0; i < n; ++i) pixels[i] = ProjectLog(values[i]);
    } else if (bounded_) {
      // Plain selects and arithmetic, so that the compiler vectorises the loop.
      for (std::size_t i = 0; i < n; ++i) pixels[i] = Rounded((Limited(values[i]) - min_) * scale_ + origin_);
    } else {
      for (std::size_t i = 0; i < n; ++i) pixels[i] = ProjectLinear(values[i]);
    }
  }

  // A pixel coordinate of a double, saturated to +-2^30 so that later sums cannot overflow; NaN
  // gives nanPixel.
  [[nodiscard]] static int Saturated(double v, int nanPixel) {
    if (std::isnan(v)) return nanPixel;
    return static_cast<int>(v < kPixelLimit ? (v > -kPixelLimit ? v : -kPixelLimit) : kPixelLimit);
  }

 private:
  static constexpr double kPixelLimit = 1 << 30;

  // Written in the shape of the processor's minimum and maximum, which pass a NaN in v on and
  // replace it.
  [[nodiscard]] double Limited(double v) const {
    v = max_ < v ? max_ : v;
    return min_ < v ? v : min_;
  }
  [[nodiscard]] int ProjectLinear(double v) const { return ToPixel((Limited(v) - min_) * scale_ + origin_); }
  [[nodiscard]] int ProjectLog(double v) const {
    return ToPixel((std::log10(Limited(v)) - logMin_) * scale_ + origin_);
  }
  [[nodiscard]] static int ToPixel(double p) {
    p = p < kPixelLimit ? p : kPixelLimit;
    p = p > -kPixelLimit ? p : -kPixelLimit;
    return Rounded(p);
  }
  // The nearest integer, halves to even, of a value well inside the int range: adding and taking away
  // 1.5 * 2^52 leaves it.
  [[nodiscard]] static int Rounded(double p) {
    constexpr double kRoundingShift = 6755399441055744.0;
    return static_cast<int>((p + kRoundingShift) - kRoundingShift);
  }

  double min_;
  double max_;
  double logMin_;
  double scale_;
  double origin_;
  bool log_;
  bool bounded_;
};
