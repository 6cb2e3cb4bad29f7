#pragma once

#include <cstdint>

// A colour as the drawing layer takes it: red in the low byte, then green, then blue; the top byte
// is 0. The plot palette (CWColors) hands out colours in this form.
using CWColorRef = std::uint32_t;

[[nodiscard]] constexpr CWColorRef MakeColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<CWColorRef>(red) | (static_cast<CWColorRef>(green) << 8) |
         (static_cast<CWColorRef>(blue) << 16);
}
[[nodiscard]] constexpr int ColorRefRed(CWColorRef c) { return static_cast<int>(c & 0xFFu); }
[[nodiscard]] constexpr int ColorRefGreen(CWColorRef c) { return static_cast<int>((c >> 8) & 0xFFu); }
[[nodiscard]] constexpr int ColorRefBlue(CWColorRef c) { return static_cast<int>((c >> 16) & 0xFFu); }

// The background of plain windows and cleared off-screen images: white.
inline constexpr CWColorRef kWindowBackgroundColor = MakeColorRef(255, 255, 255);
