#include "plots/CWColorMap.h"

#include <algorithm>
#include <vector>

#include "core/CJError.h"
#include "core/ScalarHelpers.h"

namespace {

struct Rgb {
  int red;
  int green;
  int blue;
};

// Anchor colours every 'step' indexes from index 0 (types 4 and 5: from index 1, index 0 black).
struct Anchors {
  int step;
  bool blackZero;
  std::vector<Rgb> colors;
};

const Anchors& AnchorsOf(int type) {
  static const Anchors kTypes[] = {
      {32, false, {{0, 0, 0}, {85, 0, 170}, {0, 0, 255}, {0, 220, 220}, {0, 255, 0}, {255, 255, 0},
                   {255, 180, 0}, {255, 0, 0}, {255, 255, 255}}},
      {1, false, {}},  // the grey ramp, made directly
      {51, false, {{0, 0, 0}, {127, 0, 0}, {255, 0, 0}, {255, 127, 0}, {255, 255, 0}, {255, 255, 255}}},
      {64, false, {{0, 0, 0}, {64, 0, 128}, {0, 0, 255}, {0, 255, 255}, {255, 255, 255}}},
      {42, true, {{0, 0, 255}, {0, 220, 220}, {0, 255, 0}, {255, 255, 0}, {255, 180, 0}, {255, 0, 0},
                  {255, 255, 255}}},
      {51, true, {{0, 0, 255}, {0, 220, 220}, {0, 255, 0}, {255, 255, 0}, {255, 180, 0}, {255, 0, 0}}},
  };
  return kTypes[type];
}

std::uint32_t Word(int red, int green, int blue) {
  return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
         static_cast<std::uint32_t>(blue);
}

// Linear between two anchors in integer arithmetic, the division truncating toward zero.
int Between(int a, int b, int offset, int step) { return a + ((b - a) * offset) / step; }

void CheckType(int type) {
  if (type < 0 || type >= CWColorMap::kNumTypes) throw CJError("Invalid type of color map.");
}

}  // namespace

CWColorMap::CWColorMap() : table_(BuildTable(0)) {}

CWColorMap::Table CWColorMap::BuildTable(int type) {
  Table table{};
  if (type == 1) {
    for (int i = 0; i < kNumColors; ++i) table[static_cast<std::size_t>(i)] = Word(i, i, i);
    return table;
  }
  const Anchors& anchors = AnchorsOf(type);
  const auto last = static_cast<int>(anchors.colors.size()) - 1;
  for (int i = anchors.blackZero ? 1 : 0; i < kNumColors; ++i) {
    const int k = i / anchors.step;
    const int offset = i % anchors.step;
    // Past the last anchor an index keeps its colour.
    const Rgb& a = anchors.colors[static_cast<std::size_t>(std::min(k, last))];
    const Rgb& b = anchors.colors[static_cast<std::size_t>(std::min(k + 1, last))];
    table[static_cast<std::size_t>(i)] = Word(Between(a.red, b.red, offset, anchors.step),
                                              Between(a.green, b.green, offset, anchors.step),
                                              Between(a.blue, b.blue, offset, anchors.step));
  }
  return table;
}

void CWColorMap::SetType(int type) {
  try {
    CheckType(type);
    type_ = type;
    CreateColorArray();
  }
  CJ_RETHROW_WITH("CWColorMap::SetType")
}

void CWColorMap::CreateColorArray() {
  try {
    CheckType(type_);
    table_ = BuildTable(type_);
  }
  CJ_RETHROW_WITH("CWColorMap::CreateColorArray")
}

std::uint32_t CWColorMap::GetColor(int index) const {
  return table_[static_cast<std::size_t>(std::clamp(index, 0, kNumColors - 1))];
}

CWBitmapInfoHeader CWColorMap::MakeBITMAPINFOHEADER(int rows, int columns) {
  if (rows <= 0 || columns <= 0) throw CJError("Invalid image size.", "CWColorMap::MakeBITMAPINFOHEADER");
  CWBitmapInfoHeader header;
  header.width = columns;
  header.height = rows;
  header.bitsPerPixel = 8;
  return header;
}

CWBitmapInfo CWColorMap::MakeBITMAPINFO(int rows, int columns, int type) {
  try {
    if (type < 0 || type >= kNumTypes) throw CJError("Invalid color map type.");
    if (rows <= 0 || columns <= 0) throw CJError("Invalid image size.");
    return {MakeBITMAPINFOHEADER(rows, columns), BuildTable(type)};
  }
  CJ_RETHROW_WITH("CWColorMap::MakeBITMAPINFO")
}

std::unique_ptr<CWBitmap> CWColorMap::MakeColorScale(int width, int height) const {
  try {
    if (width <= 0 || height <= 0) throw CJError("Invalid bitmap size.");
    const int rowLength = (width + 3) / 4 * 4;
    const CWBitmapInfo info = MakeBITMAPINFO(height, rowLength, type_);
    auto scale = std::make_unique<CWBitmap>();
    scale->SetSize(rowLength, height);
    const auto pixels = scale->GetPixels();
    for (int row = 0; row < height; ++row) {
      const int index =
          height == 1 ? 0 : RoundToInt(static_cast<float>(row) * 255.0f / static_cast<float>(height - 1));
      const auto start = pixels.begin() + static_cast<std::ptrdiff_t>(row) * rowLength;
      std::fill(start, start + rowLength, info.colors[static_cast<std::size_t>(index)]);
    }
    return scale;
  }
  CJ_RETHROW_WITH("CWColorMap::MakeColorScale")
}
