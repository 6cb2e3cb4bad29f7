#pragma once

#include <optional>

#include "core/CJRect.h"

// Where the main window stands on the desktop, as the settings chain saves and recalls it: the
// window's rectangle in screen coordinates. Implemented by the main window's widget.
class CWKroWindowPlacement {
 public:
  virtual ~CWKroWindowPlacement() = default;
  [[nodiscard]] virtual CJRect GetRect() const = 0;
  // The area in which a recalled rectangle is kept, less the window's frame (CJScreenAreas::AreaFor):
  // the joint available area of the screens it overlaps where it fits there, else that of the screen
  // it overlaps most; none when it overlaps no screen of the desktop.
  [[nodiscard]] virtual std::optional<CJRect> AvailableAreaFor(const CJRect& rect) const = 0;
  virtual void MoveTo(const CJRect& rect) = 0;
};
