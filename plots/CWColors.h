#pragma once

#include "plots/CWColorRef.h"

// The one palette of the system: every plot, grid, label, band block and image window names its
// colours by an index 0 to 17 and turns it into a colour here.
class CWColors {
 public:
  CWColors() = delete;

  static constexpr int kNumColors = 18;

  // The colour of an index; "Invalid color." outside 0 to 17.
  [[nodiscard]] static CWColorRef GetRGBColor(int index);
  [[nodiscard]] static constexpr bool IsValidIndex(int index) { return index >= 0 && index < kNumColors; }
};
