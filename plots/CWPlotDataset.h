#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "plots/CWSampleGrid.h"

// The values of one dataset or memory trace of a plot: x and y each held as floats or as doubles,
// both of the same count, or x as the grid of evenly spaced samples (read as doubles) with float y.
// Empty until set.
//
// What the drawing needs to know of the x values (their range, whether they never decrease) is found
// once per x array or grid and kept with it: a window that draws every block over the same grid pays
// for it once.
class CWPlotDataset {
 public:
  enum class Precision { Float = 0, Double = 1 };

  // Copies count values of each; the previous values stay until the copies exist.
  template <typename X, typename Y>
  void Set(const X* x, const Y* y, int count);
  // x values on a grid of samples and float y values for the caller to write: the returned span
  // (x.size() values, zero when new) is kept while the count stays.
  std::span<float> SetOverGrid(const CWSampleGrid& x);
  // count float x and y values for the caller to write: the returned spans (zero when new) are kept
  // while the count stays.
  std::pair<std::span<float>, std::span<float>> FloatsToWrite(int count);
  void Clear();

  [[nodiscard]] int GetNumPoints() const { return numPoints_; }
  [[nodiscard]] bool IsEmpty() const { return numPoints_ == 0; }
  [[nodiscard]] Precision GetXPrecision() const { return xPrecision_; }
  [[nodiscard]] Precision GetYPrecision() const { return yPrecision_; }

  // Calls visit(x, y) with the two value spans in their own precisions; x is a CWSampleGrid with
  // float y for a dataset over a grid.
  template <typename Visit>
  decltype(auto) VisitValues(Visit&& visit) const;

  // Whether every x value is at least the one before it (false with a NaN).
  [[nodiscard]] bool IsXNondecreasing() const;
  // The x range that compute() gives for the current x values, made once per x array and per
  // positiveOnly.
  template <typename Compute>
  std::pair<double, double> CachedXRange(bool positiveOnly, Compute&& compute) const;

 private:
  // Facts of the current x values, found when first asked.
  struct XFacts {
    std::optional<bool> nondecreasing;
    std::array<std::optional<std::pair<double, double>>, 2> range;  // all finite, positive finite
  };

  template <typename T>
  static std::vector<T> Copy(const T* values, int count) {
    return std::vector<T>(values, values + count);
  }

  int numPoints_ = 0;
  Precision xPrecision_ = Precision::Float;
  Precision yPrecision_ = Precision::Float;
  std::vector<float> xFloats_;
  std::vector<float> yFloats_;
  std::vector<double> xDoubles_;
  std::vector<double> yDoubles_;
  // When present the x values (xFloats_ and xDoubles_ are empty).
  std::optional<CWSampleGrid> xGrid_;
  mutable XFacts xFacts_;
};

template <typename X, typename Y>
void CWPlotDataset::Set(const X* x, const Y* y, int count) {
  static_assert(std::is_same_v<X, float> || std::is_same_v<X, double>);
  static_assert(std::is_same_v<Y, float> || std::is_same_v<Y, double>);
  const Precision xPrecision = std::is_same_v<X, float> ? Precision::Float : Precision::Double;
  const Precision yPrecision = std::is_same_v<Y, float> ? Precision::Float : Precision::Double;
  xFacts_ = {};
  // A trace of the same count and precisions is copied over the old one: nothing to allocate.
  if (count == numPoints_ && count > 0 && xPrecision == xPrecision_ && yPrecision == yPrecision_ && !xGrid_) {
    if constexpr (std::is_same_v<X, float>) std::copy(x, x + count, xFloats_.begin()); else std::copy(x, x + count, xDoubles_.begin());
    if constexpr (std::is_same_v<Y, float>) std::copy(y, y + count, yFloats_.begin()); else std::copy(y, y + count, yDoubles_.begin());
    return;
  }
  auto xs = Copy(x, count);
  auto ys = Copy(y, count);
  Clear();
  if constexpr (std::is_same_v<X, float>) xFloats_ = std::move(xs); else xDoubles_ = std::move(xs);
  if constexpr (std::is_same_v<Y, float>) yFloats_ = std::move(ys); else yDoubles_ = std::move(ys);
  xPrecision_ = xPrecision;
  yPrecision_ = yPrecision;
  numPoints_ = count;
}

template <typename Visit>
decltype(auto) CWPlotDataset::VisitValues(Visit&& visit) const {
  const std::span<const float> xf(xFloats_);
  const std::span<const double> xd(xDoubles_);
  const std::span<const float> yf(yFloats_);
  const std::span<const double> yd(yDoubles_);
  if (xGrid_) return visit(*xGrid_, yf);
  if (xPrecision_ == Precision::Float) {
    return yPrecision_ == Precision::Float ? visit(xf, yf) : visit(xf, yd);
  }
  return yPrecision_ == Precision::Float ? visit(xd, yf) : visit(xd, yd);
}

template <typename Compute>
std::pair<double, double> CWPlotDataset::CachedXRange(bool positiveOnly, Compute&& compute) const {
  std::optional<std::pair<double, double>>& range = xFacts_.range[positiveOnly ? 1 : 0];
  if (!range) range = compute();
  return *range;
}
