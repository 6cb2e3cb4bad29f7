#pragma once

#include "plots/CWColorRef.h"

// The palette indexes, as settings files keep them.
enum CWColorIndex : int {
  COLOR_BLACK = 0,
  COLOR_WHITE = 1,
  COLOR_GREY = 2,
  COLOR_RED = 3,
  COLOR_GREEN = 4,
  COLOR_BLUE = 5,
  COLOR_DARK_BLUE = 6,
  COLOR_MEDIUM_BLUE = 7,
  COLOR_LIGHT_BLUE = 8,
  COLOR_YELLOW = 9,
  COLOR_LIGHT_GREY = 10,
  COLOR_DARK_GREY = 11,
  COLOR_OLIVE = 12,
  COLOR_CHARCOAL = 13,
  COLOR_MEDIUM_GREEN = 14,
  COLOR_DARK_GREEN = 15,
  COLOR_ORANGE = 16,
  COLOR_BROWN = 17,
};

// The one palette of the system: every plot, grid, label, band block and image window names its
// colours by an index 0 to 17 and turns it into a colour here.
class CWColors {
 public:
  CWColors() = delete;

  static constexpr int kNumColors = COLOR_BROWN + 1;

  // The colour of an index; "Invalid color." outside 0 to 17.
  [[nodiscard]] static CWColorRef GetRGBColor(int index);
  [[nodiscard]] static constexpr bool IsValidIndex(int index) { return index >= 0 && index < kNumColors; }
};
