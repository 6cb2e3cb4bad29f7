#pragma once

// A rectangle in pixels (window rectangles, parent areas): right and bottom lie just outside it.
struct CJRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  [[nodiscard]] int Width() const { return right - left; }
  [[nodiscard]] int Height() const { return bottom - top; }
  friend bool operator==(const CJRect&, const CJRect&) = default;
};
