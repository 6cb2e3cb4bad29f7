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
  // Moves the window to the rectangle, made no larger than the desktop: a size from a settings file
  // never sizes the window's drawing beyond what a screen shows.
  virtual void MoveTo(const CJRect& rect) = 0;
};
