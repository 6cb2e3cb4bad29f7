#pragma once

#include "core/CJRect.h"

// Where the main window stands on the desktop, as the settings chain saves and recalls it: the
// window's rectangle in screen coordinates. Implemented by the main window's widget.
class CWKroWindowPlacement {
 public:
  virtual ~CWKroWindowPlacement() = default;
  [[nodiscard]] virtual CJRect GetRect() const = 0;
  // Whether the rectangle overlaps any screen of the desktop.
  [[nodiscard]] virtual bool IsOnAScreen(const CJRect& rect) const = 0;
  virtual void MoveTo(const CJRect& rect) = 0;
};
