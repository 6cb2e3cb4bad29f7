#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// A rectangle in pixels (window rectangles, parent areas): right and bottom lie just outside it.
// Its edges may come from a settings file as they stand, so widths and heights are computed wide and
// held to int's range: "-2147483648 .. 2147483647" is as wide as an int can say, never -1.
struct CJRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  [[nodiscard]] int Width() const { return Span(left, right); }
  [[nodiscard]] int Height() const { return Span(top, bottom); }
  friend bool operator==(const CJRect&, const CJRect&) = default;

 private:
  [[nodiscard]] static int Span(int from, int to) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} - from, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
  }
};
