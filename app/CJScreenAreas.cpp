/*
 * Chooses the area into which a recalled window rectangle is moved. The rectangle is first widened
 * by the frame, so that all comparisons with screens use outer edges, and the chosen area is
 * narrowed by the frame again before it is returned. Overlap is measured on the screens' full
 * geometry, while the result is built from their available areas.
 */
#include "app/CJScreenAreas.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "plots/CWParentArea.h"

namespace {

// A rectangle from a settings file may span all of int: edges moved by the frame stay in int's range.
int Moved(int edge, int by) {
  // The sum is formed in 64 bits and then clamped: the largest int moved by 8 stays the largest
  // int instead of overflowing.
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{edge} + by, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// The pixels two rectangles share, counted wide.
std::int64_t SharedPixels(const CJRect& a, const CJRect& b) {
  const std::int64_t width = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
  const std::int64_t height = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
  // Both extents must be positive: for rectangles apart in both directions, two negative extents
  // would multiply to a positive count.
  return width > 0 && height > 0 ? width * height : 0;
}

CJRect Bounding(const CJRect& a, const CJRect& b) {
  return CJRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool Contains(const CJRect& outer, const CJRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The edges of the cells into which the areas' edges cut [from, to), in order.
template <class Edge>
std::vector<int> Cuts(int from, int to, const std::vector<CJRect>& areas, Edge low, Edge high) {
  std::vector<int> cuts{from, to};
  for (const CJRect& area : areas) {
    for (const int edge : {area.*low, area.*high}) {
      // Only edges strictly inside cut; from and to are already in the list.
      if (from < edge && edge < to) cuts.push_back(edge);
    }
  }
  std::ranges::sort(cuts);
  // Adjoining screens give the same edge twice: 100 to 3000 over screens meeting at 1920 yields
  // 100, 1920, 3000, without an empty cell between.
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

}  // namespace

CJScreenAreas::CJScreenAreas(std::vector<Screen> screens, Frame frame) : screens_(std::move(screens)), frame_(frame) {}

CJRect CJScreenAreas::WithFrame(const CJRect& rect) const {
  return CJRect{Moved(rect.left, -frame_.left), Moved(rect.top, -frame_.top), Moved(rect.right, frame_.right),
                Moved(rect.bottom, frame_.bottom)};
}

CJRect CJScreenAreas::WithoutFrame(const CJRect& rect) const {
  return CJRect{Moved(rect.left, frame_.left), Moved(rect.top, frame_.top), Moved(rect.right, -frame_.right),
                Moved(rect.bottom, -frame_.bottom)};
}

std::optional<CJRect> CJScreenAreas::AreaFor(const CJRect& rect) const {
  const CJRect outer = WithFrame(rect);
  std::optional<CJRect> joint;
  const Screen* most = nullptr;
  std::int64_t mostShared = 0;
  for (const Screen& screen : screens_) {
    const std::int64_t shared = SharedPixels(outer, screen.geometry);
    if (shared == 0) continue;
    joint = joint ? Bounding(*joint, screen.available) : screen.available;
    // On a tie the earlier screen in the list stays chosen.
    if (shared > mostShared) {
      mostShared = shared;
      most = &screen;
    }
  }
  if (most == nullptr) return std::nullopt;
  // The test is made on the rectangle as Keep would place it, not as it was saved. With no frame,
  // a 1920 by 1080 screen and a 1280 by 720 one to its right, a rectangle from (1800, 600) to
  // (2600, 1000) that stays put has a part below the second screen. The second screen's area is
  // then used, as it shares 81600 pixels against 48000.
  if (LiesOnAvailableArea(CWParentArea::Keep(outer, *joint))) return WithoutFrame(*joint);
  return WithoutFrame(most->available);
}

bool CJScreenAreas::LiesOnAvailableArea(const CJRect& rect) const {
  std::vector<CJRect> areas;
  for (const Screen& screen : screens_) areas.push_back(screen.available);
  // The areas' edges cut the rectangle into cells that each lie wholly inside an area or wholly
  // outside it.
  const std::vector<int> columns = Cuts(rect.left, rect.right, areas, &CJRect::left, &CJRect::right);
  const std::vector<int> rows = Cuts(rect.top, rect.bottom, areas, &CJRect::top, &CJRect::bottom);
  for (std::size_t x = 0; x + 1 < columns.size(); ++x) {
    for (std::size_t y = 0; y + 1 < rows.size(); ++y) {
      const CJRect cell{columns[x], rows[y], columns[x + 1], rows[y + 1]};
      // One area must hold the whole cell; since no area edge runs through a cell, a cell that
      // fails this is covered by none.
      if (std::ranges::none_of(areas, [&cell](const CJRect& area) { return Contains(area, cell); })) return false;
    }
  }
  return true;
}
