#include "plots/CWPlotDataset.h"

void CWPlotDataset::Clear() {
  numPoints_ = 0;
  xPrecision_ = Precision::Float;
  yPrecision_ = Precision::Float;
  xFloats_ = {};
  yFloats_ = {};
  xDoubles_ = {};
  yDoubles_ = {};
}
