#include "plots/CWPlotDataset.h"

void CWPlotDataset::Clear() {
  numPoints_ = 0;
  xPrecision_ = Precision::Float;
  yPrecision_ = Precision::Float;
  xFloats_ = {};
  yFloats_ = {};
  xDoubles_ = {};
  yDoubles_ = {};
  xShared_.reset();
  xFacts_ = {};
}

std::span<float> CWPlotDataset::ShareX(std::shared_ptr<const std::vector<double>> x) {
  const auto count = static_cast<int>(x->size());
  if (x != xShared_) xFacts_ = {};
  if (count != numPoints_ || yPrecision_ != Precision::Float) {
    yDoubles_ = {};
    yFloats_.assign(x->size(), 0.0F);
  }
  xFloats_ = {};
  xDoubles_ = {};
  xShared_ = std::move(x);
  xPrecision_ = Precision::Double;
  yPrecision_ = Precision::Float;
  numPoints_ = count;
  return yFloats_;
}

bool CWPlotDataset::IsXNondecreasing() const {
  if (!xFacts_.nondecreasing) {
    xFacts_.nondecreasing = VisitValues([](auto x, auto) {
      // Written as "not at least" so that a NaN counts as a decrease.
      return std::adjacent_find(x.begin(), x.end(), [](auto a, auto b) { return !(b >= a); }) == x.end();
    });
  }
  return *xFacts_.nondecreasing;
}
