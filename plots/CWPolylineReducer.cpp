#include "plots/CWPolylineReducer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The smallest and largest row of a run; independent lanes keep the comparisons of a long run from
// waiting on each other.
std::pair<int, int> Extremes(std::span<const int> rows) {
  constexpr std::size_t kLanes = 8;
  std::array<int, kLanes> mins;
  std::array<int, kLanes> maxs;
  mins.fill(rows[0]);
  maxs.fill(rows[0]);
  std::size_t i = 0;
  for (; i + kLanes <= rows.size(); i += kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      mins[lane] = std::min(mins[lane], rows[i + lane]);
      maxs[lane] = std::max(maxs[lane], rows[i + lane]);
    }
  }
  for (; i < rows.size(); ++i) {
    mins[0] = std::min(mins[0], rows[i]);
    maxs[0] = std::max(maxs[0], rows[i]);
  }
  return {*std::min_element(mins.begin(), mins.end()), *std::max_element(maxs.begin(), maxs.end())};
}

// Whether a segment of the run leaves the row 'extreme' (and so paints it): some point after its
// first occurrence lies on another row.
bool LeavesRow(std::span<const int> rows, int extreme) {
  const auto first = std::find(rows.begin(), rows.end(), extreme);
  return std::find_if(first, rows.end(), [extreme](int row) { return row != extreme; }) != rows.end();
}

class KeptPoints {
 public:
  explicit KeptPoints(std::vector<CWPoint>& out) : out_(out) {}
  // A segment to the same pixel paints nothing, so repeated points go.
  void Emit(int x, int y) {
    if (!out_.empty() && out_.back().x == x && out_.back().y == y) return;
    out_.push_back({x, y});
  }

 private:
  std::vector<CWPoint>& out_;
};

void KeepRun(int x, std::span<const int> rows, KeptPoints& kept) {
  const int first = rows.front();
  const int last = rows.back();
  kept.Emit(x, first);
  const auto [minY, maxY] = Extremes(rows);
  if (minY == maxY) return;
  if (last == maxY) {
    // The largest y is painted only when some segment of the run leaves it.
    if (LeavesRow(rows, maxY)) {
      kept.Emit(x, maxY);
      kept.Emit(x, minY);
    } else {
      kept.Emit(x, minY);
    }
  } else if (last == minY) {
    if (LeavesRow(rows, minY)) {
      kept.Emit(x, minY);
      kept.Emit(x, maxY);
    } else {
      kept.Emit(x, maxY);
    }
  } else {
    // The last row lies strictly inside, so any order paints it; the order of occurrence keeps the
    // count of points from growing.
    const bool minFirst = std::find(rows.begin(), rows.end(), minY) < std::find(rows.begin(), rows.end(), maxY);
    kept.Emit(x, minFirst ? minY : maxY);
    kept.Emit(x, minFirst ? maxY : minY);
  }
  kept.Emit(x, last);
}

}  // namespace

void CWPolylineReducer::Reduce(std::span<const int> x, std::span<const int> y, std::vector<CWPoint>& out) {
  out.clear();
  std::size_t start = 0;
  while (start < x.size()) {
    const int column = x[start];
    std::size_t end = start + 1;
    while (end < x.size() && x[end] == column) ++end;
    AppendRun(column, y.subspan(start, end - start), out);
    start = end;
  }
}

void CWPolylineReducer::AppendRun(int x, std::span<const int> y, std::vector<CWPoint>& out) {
  KeptPoints kept(out);
  KeepRun(x, y, kept);
}
