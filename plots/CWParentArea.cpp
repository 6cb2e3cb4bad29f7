#include "plots/CWParentArea.h"

#include <algorithm>

CJRect CWParentArea::Keep(const CJRect& requested, const CJRect& area) {
  if (IsEmpty(area)) return requested;
  const int left = std::max(requested.left, area.left);
  const int top = std::max(requested.top, area.top);
  const int width = std::min(requested.Width(), area.Width());
  const int height = std::min(requested.Height(), area.Height());
  return CJRect{left, top, left + width, top + height};
}
