#pragma once

#include <vector>

#include "core/CJRect.h"

// The grid in which "Arrange Windows" tiles the shown windows over the main window's free area: a
// shape that grows a column at a time up to four columns, then adds rows (nine windows make a 3 by 3
// square rather than 4 by 3 with three empty cells), and cells that leave a one-pixel gap on every side.
class CJWindowGrid {
 public:
  struct Shape {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
  };

  // The grid for numWindows shown windows; 0 by 0 when none is shown.
  [[nodiscard]] static Shape GetShape(int numWindows);
  // The cells of that grid over area, column by column (top to bottom within a column); each cell is
  // an equal share of the area (integer division) less the one-pixel gaps. Empty when none is shown.
  [[nodiscard]] static std::vector<CJRect> GetCells(int numWindows, const CJRect& area);
};
