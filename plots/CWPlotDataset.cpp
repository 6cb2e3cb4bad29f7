#include "plots/CWPlotDataset.h"

void CWPlotDataset::Clear() {
  numPoints_ = 0;
  xPrecision_ = Precision::Float;
  yPrecision_ = Precision::Float;
  xFloats_ = {};
  yFloats_ = {};
  xDoubles_ = {};
  yDoubles_ = {};
  xGrid_.reset();
  xFacts_ = {};
}

std::span<float> CWPlotDataset::SetOverGrid(const CWSampleGrid& x) {
  const auto count = static_cast<int>(x.size());
  if (xGrid_ != x) xFacts_ = {};
  if (count != numPoints_ || yPrecision_ != Precision::Float) {
    yDoubles_ = {};
    yFloats_.assign(x.size(), 0.0F);
  }
  xFloats_ = {};
  xDoubles_ = {};
  xGrid_ = x;
  xPrecision_ = Precision::Double;
  yPrecision_ = Precision::Float;
  numPoints_ = count;
  return yFloats_;
}

std::pair<std::span<float>, std::span<float>> CWPlotDataset::FloatsToWrite(int count) {
  if (count != numPoints_ || xPrecision_ != Precision::Float || yPrecision_ != Precision::Float || xGrid_) {
    Clear();
    xFloats_.assign(static_cast<std::size_t>(count), 0.0F);
    yFloats_.assign(static_cast<std::size_t>(count), 0.0F);
    numPoints_ = count;
  }
  xFacts_ = {};
  return {xFloats_, yFloats_};
}

bool CWPlotDataset::IsXNondecreasing() const {
  if (!xFacts_.nondecreasing) {
    xFacts_.nondecreasing = VisitValues([](const auto& x, auto) {
      // Written as "not at least" so that a NaN counts as a decrease.
      for (std::size_t i = 1; i < x.size(); ++i) {
        if (!(x[i] >= x[i - 1])) return false;
      }
      return true;
    });
  }
  return *xFacts_.nondecreasing;
}
