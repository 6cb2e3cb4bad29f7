#pragma once

#include <span>
#include <vector>

#include "plots/CWDrawSurface.h"

// Thins the pixel points of one unjoined polyline without changing a single painted pixel under
// GDI's end-point rule. Of each run of consecutive points in one pixel column it keeps at most four:
// the first, the smallest y, the largest y and the last, never more than it had. A run paints every
// row from its smallest to its largest y but perhaps its last row, which only a segment leaving that
// row or the segment to the next column paints; the order of the kept points reproduces whether it
// is painted.
class CWPolylineReducer {
 public:
  CWPolylineReducer() = delete;

  // The kept points of the polyline through (x[i], y[i]) (spans of one length), into out (emptied
  // first).
  static void Reduce(std::span<const int> x, std::span<const int> y, std::vector<CWPoint>& out);
  // The kept points of one run: consecutive points of the polyline in pixel column x, at rows y,
  // appended to out (which holds the kept points of the polyline before the run).
  static void AppendRun(int x, std::span<const int> y, std::vector<CWPoint>& out);
};
