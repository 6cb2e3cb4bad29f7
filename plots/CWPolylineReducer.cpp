#include "plots/CWPolylineReducer.h"

void CWPolylineReducer::Begin(std::vector<CWPoint>& out) {
  out_ = &out;
  out_->clear();
  inRun_ = false;
}

void CWPolylineReducer::End() {
  if (inRun_) FlushRun();
  inRun_ = false;
}

void CWPolylineReducer::StartRun(CWPoint p) {
  inRun_ = true;
  x_ = p.x;
  first_ = last_ = minY_ = maxY_ = p.y;
  leftMaxY_ = leftMinY_ = maxAfterMin_ = false;
}

void CWPolylineReducer::Emit(int y) {
  // A segment to the same pixel paints nothing, so repeated points go.
  if (!out_->empty() && out_->back().x == x_ && out_->back().y == y) return;
  out_->push_back({x_, y});
}

void CWPolylineReducer::FlushRun() {
  Emit(first_);
  if (minY_ == maxY_) return;
  if (last_ == maxY_) {
    // The largest y is painted only when some segment of the run leaves it.
    if (leftMaxY_) {
      Emit(maxY_);
      Emit(minY_);
    } else {
      Emit(minY_);
    }
  } else if (last_ == minY_) {
    if (leftMinY_) {
      Emit(minY_);
      Emit(maxY_);
    } else {
      Emit(maxY_);
    }
  } else {
    // The last row lies strictly inside, so any order paints it; the order of occurrence keeps the
    // count of points from growing.
    Emit(maxAfterMin_ ? minY_ : maxY_);
    Emit(maxAfterMin_ ? maxY_ : minY_);
  }
  Emit(last_);
}
