#include "plots/CWParentArea.h"

#include <algorithm>

namespace {

// The start of a span of the given length on one axis of the area: as asked, but inside it. Length is
// at most the area's, so no sum leaves int's range.
int KeepStart(int requested, int length, int areaStart, int areaEnd) {
  return std::clamp(requested, areaStart, areaEnd - length);
}

}  // namespace

CJRect CWParentArea::Keep(const CJRect& requested, const CJRect& area) {
  if (IsEmpty(area)) return requested;
  const int width = std::clamp(requested.Width(), 0, area.Width());
  const int height = std::clamp(requested.Height(), 0, area.Height());
  const int left = KeepStart(requested.left, width, area.left, area.right);
  const int top = KeepStart(requested.top, height, area.top, area.bottom);
  return CJRect{left, top, left + width, top + height};
}
