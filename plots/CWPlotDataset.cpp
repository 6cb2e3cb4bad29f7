#include "plots/CWPlotDataset.h"

namespace {

// Frees the values' memory: assigning {} would only empty them (it takes the initializer-list
// overload), leaving a long block's values resident.
template <typename T>
void Release(std::vector<T>& values) {
  std::vector<T>().swap(values);
}

}  // namespace

void CWPlotDataset::Clear() {
  numPoints_ = 0;
  xPrecision_ = Precision::Float;
  yPrecision_ = Precision::Float;
  Release(xFloats_);
  Release(yFloats_);
  Release(xDoubles_);
  Release(yDoubles_);
  xGrid_.reset();
  xFacts_ = {};
}

std::span<float> CWPlotDataset::SetOverGrid(const CWSampleGrid& x) {
  const auto count = static_cast<int>(x.size());
  if (xGrid_ != x) xFacts_ = {};
  if (count != numPoints_ || yPrecision_ != Precision::Float) {
    // Freed before it is made again: assigning would keep a longer block's capacity, resident.
    Release(yDoubles_);
    Release(yFloats_);
    yFloats_.assign(x.size(), 0.0F);
  }
  Release(xFloats_);
  Release(xDoubles_);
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
