#pragma once

// A rectangle in window pixels (a window's place in its frame), edges inclusive of left and top.
struct CJRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  friend bool operator==(const CJRect&, const CJRect&) = default;
};
