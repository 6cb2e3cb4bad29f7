#pragma once

#include "core/CJRect.h"

// The rule that keeps a plot or results window inside the part of the main window's client that its
// toolbar and status bar leave free (the parent area), and the main window inside the available area
// of its screen: a window is never wider or taller than the area and lies wholly inside it, moved
// back in past the edge it crossed; an empty area sets no limit.
class CWParentArea {
 public:
  // The rectangle a window takes when it is asked to take requested (a rectangle turned inside out
  // takes no width or height).
  [[nodiscard]] static CJRect Keep(const CJRect& requested, const CJRect& area);
  // A rectangle with no width or no height sets no limit.
  [[nodiscard]] static bool IsEmpty(const CJRect& area) {
    return area.right <= area.left || area.bottom <= area.top;
  }
};
