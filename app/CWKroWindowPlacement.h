#pragma once

#include <optional>

#include "core/CJRect.h"

// Where the main window stands on the desktop, as the settings chain saves and recalls it: the
// window's rectangle in screen coordinates. Implemented by the main window's widget.
class CWKroWindowPlacement {
 public:
  virtual ~CWKroWindowPlacement() = default;
  [[nodiscard]] virtual CJRect GetRect() const = 0;
  // The available area (the screen less its panels and docks) of the screen that the rectangle
  // overlaps most, less the window's frame; none when it overlaps no screen of the desktop.
  [[nodiscard]] virtual std::optional<CJRect> AvailableAreaFor(const CJRect& rect) const = 0;
  virtual void MoveTo(const CJRect& rect) = 0;
};
