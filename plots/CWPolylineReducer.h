#pragma once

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
  // Starts a polyline whose kept points go to out (emptied first).
  void Begin(std::vector<CWPoint>& out);
  inline void Add(CWPoint p);
  // Flushes the last run; out then holds the polyline to draw.
  void End();

 private:
  void StartRun(CWPoint p);
  void FlushRun();
  void Emit(int y);

  std::vector<CWPoint>* out_ = nullptr;
  bool inRun_ = false;
  int x_ = 0;
  int first_ = 0;
  int last_ = 0;
  int minY_ = 0;
  int maxY_ = 0;
  // A segment of the run leaves its largest y (and so paints that row).
  bool leftMaxY_ = false;
  // A segment of the run leaves its smallest y.
  bool leftMinY_ = false;
  // The largest y was first reached after the smallest.
  bool maxAfterMin_ = false;
};

inline void CWPolylineReducer::Add(CWPoint p) {
  if (!inRun_ || p.x != x_) {
    if (inRun_) FlushRun();
    StartRun(p);
    return;
  }
  const int previous = last_;
  if (p.y > maxY_) {
    maxY_ = p.y;
    leftMaxY_ = false;
    maxAfterMin_ = true;
  } else if (previous == maxY_ && p.y < previous) {
    leftMaxY_ = true;
  }
  if (p.y < minY_) {
    minY_ = p.y;
    leftMinY_ = false;
    maxAfterMin_ = false;
  } else if (previous == minY_ && p.y > previous) {
    leftMinY_ = true;
  }
  last_ = p.y;
}
