#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "plots/CWBitmap.h"

// A bitmap header followed by its 256 colour-table entries.
struct CWBitmapInfo {
  CWBitmapInfoHeader header;
  std::array<std::uint32_t, 256> colors{};
};

// The colour-map types, as settings files keep them.
enum CWColorMapType : int {
  COLOR_MAP_RAINBOW = 0,
  COLOR_MAP_GRAYSCALE = 1,
  COLOR_MAP_RED_YELLOW_WHITE = 2,
  COLOR_MAP_PURPLE_CYAN_WHITE = 3,
  COLOR_MAP_BLUE_TO_WHITE = 4,
  COLOR_MAP_BLUE_TO_RED = 5,
};

// One of six fixed colour maps of 256 entries, turning an 8-bit index into a colour. Each entry is
// (red << 16) | (green << 8) | blue with the top byte 0, the word layout of the image pixels.
// Errors carry "CWColorMap::<Method>".
//   0 "Rainbow", 1 "Grayscale", 2 black-red-yellow-white, 3 black-purple-blue-cyan-white,
//   4 and 5 black at index 0, then blue to white (4) or to red (5).
class CWColorMap {
 public:
  static constexpr int kNumColors = 256;
  static constexpr int kNumTypes = COLOR_MAP_BLUE_TO_RED + 1;

  // Type 0 with its table.
  CWColorMap();

  // "Invalid type of color map." outside 0 to 5, leaving the current type and table.
  void SetType(int type);
  [[nodiscard]] int GetType() const { return type_; }
  // Rebuilds the table of the current type.
  void CreateColorArray();
  // The entry of an index limited to 0 ... 255.
  [[nodiscard]] std::uint32_t GetColor(int index) const;
  [[nodiscard]] std::span<const std::uint32_t, kNumColors> GetTable() const { return table_; }

  // The vertical colour scale: one column per byte of a row of width bytes rounded up to a multiple
  // of 4, height rows, row i (0 at the bottom) in the colour of index round(255 i / (height - 1)).
  // "Invalid bitmap size." for a width or height of 0 or less.
  [[nodiscard]] std::unique_ptr<CWBitmap> MakeColorScale(int width, int height) const;
  // The header of an 8-bit image of rows x columns: "Invalid image size." for 0 or less.
  [[nodiscard]] static CWBitmapInfoHeader MakeBITMAPINFOHEADER(int rows, int columns);
  // That header with the table of a type: "Invalid color map type.", "Invalid image size.".
  [[nodiscard]] static CWBitmapInfo MakeBITMAPINFO(int rows, int columns, int type);

 private:
  using Table = std::array<std::uint32_t, kNumColors>;
  [[nodiscard]] static Table BuildTable(int type);

  int type_ = 0;
  Table table_{};
};
