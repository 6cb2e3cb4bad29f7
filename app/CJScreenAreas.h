#pragma once

#include <optional>
#include <vector>

#include "core/CJRect.h"

// The screens of the desktop as a recalled main-window rectangle is placed on them: each screen's
// geometry and its available area (the screen less its panels and docks). A window spread over
// several screens stays as it was saved as long as it lies on their joint available area; only what
// lies outside every screen is moved in.
class CJScreenAreas {
 public:
  struct Screen {
    CJRect geometry;
    CJRect available;
  };
  // The thickness of the window's frame on each side: the frame, too, stays on the screens.
  struct Frame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };

  CJScreenAreas(std::vector<Screen> screens, Frame frame);

  // The area, in the coordinates of the rectangle inside the frame, in which a recalled rectangle is
  // kept (CWParentArea::Keep): the bounding rectangle of the available areas of the screens it
  // overlaps, when the rectangle kept there lies wholly on available area; otherwise (a part would
  // stand where no screen is, as beside a smaller screen) the available area of the screen it overlaps
  // most. None when it overlaps no screen.
  [[nodiscard]] std::optional<CJRect> AreaFor(const CJRect& rect) const;

 private:
  [[nodiscard]] CJRect WithFrame(const CJRect& rect) const;
  [[nodiscard]] CJRect WithoutFrame(const CJRect& rect) const;
  // True when every pixel of rect lies on some screen's available area.
  [[nodiscard]] bool LiesOnAvailableArea(const CJRect& rect) const;

  std::vector<Screen> screens_;
  Frame frame_;
};
