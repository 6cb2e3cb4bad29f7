#include "plots/CWColorMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/ErrorExpectations.h"

namespace {

std::uint32_t Rgb(int red, int green, int blue) {
  return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
         static_cast<std::uint32_t>(blue);
}

CWColorMap MapOf(int type) {
  CWColorMap map;
  map.SetType(type);
  return map;
}

}  // namespace

TEST(CWColorMap, SixMapsHitTheirAnchorsAndInterpolateBetween) {
  struct Case {
    int type;
    int index;
    std::uint32_t color;
  };
  const Case cases[] = {
      {COLOR_MAP_RAINBOW, 0, Rgb(0, 0, 0)},       {COLOR_MAP_RAINBOW, 16, Rgb(42, 0, 85)},      {COLOR_MAP_RAINBOW, 32, Rgb(85, 0, 170)},
      {COLOR_MAP_RAINBOW, 128, Rgb(0, 255, 0)},   {COLOR_MAP_RAINBOW, 224, Rgb(255, 0, 0)},     {COLOR_MAP_RAINBOW, 255, Rgb(255, 247, 247)},
      {COLOR_MAP_GRAYSCALE, 0, Rgb(0, 0, 0)},       {COLOR_MAP_GRAYSCALE, 77, Rgb(77, 77, 77)},     {COLOR_MAP_GRAYSCALE, 255, Rgb(255, 255, 255)},
      {COLOR_MAP_RED_YELLOW_WHITE, 51, Rgb(127, 0, 0)},    {COLOR_MAP_RED_YELLOW_WHITE, 128, Rgb(255, 64, 0)},    {COLOR_MAP_RED_YELLOW_WHITE, 255, Rgb(255, 255, 255)},
      {COLOR_MAP_PURPLE_CYAN_WHITE, 64, Rgb(64, 0, 128)},   {COLOR_MAP_PURPLE_CYAN_WHITE, 96, Rgb(32, 0, 191)},     {COLOR_MAP_PURPLE_CYAN_WHITE, 255, Rgb(251, 255, 255)},
      {COLOR_MAP_BLUE_TO_WHITE, 0, Rgb(0, 0, 0)},       {COLOR_MAP_BLUE_TO_WHITE, 1, Rgb(0, 5, 255)},       {COLOR_MAP_BLUE_TO_WHITE, 42, Rgb(0, 220, 220)},
      {COLOR_MAP_BLUE_TO_WHITE, 251, Rgb(255, 248, 248)}, {COLOR_MAP_BLUE_TO_WHITE, 252, Rgb(255, 255, 255)}, {COLOR_MAP_BLUE_TO_WHITE, 255, Rgb(255, 255, 255)},
      {COLOR_MAP_BLUE_TO_RED, 0, Rgb(0, 0, 0)},       {COLOR_MAP_BLUE_TO_RED, 1, Rgb(0, 4, 255)},       {COLOR_MAP_BLUE_TO_RED, 102, Rgb(0, 255, 0)},
      {COLOR_MAP_BLUE_TO_RED, 255, Rgb(255, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapOf(c.type).GetColor(c.index), c.color) << "type " << c.type << " index " << c.index;
  }
  // The top byte of every entry stays 0.
  for (int type = 0; type < CWColorMap::kNumTypes; ++type) {
    const CWColorMap map = MapOf(type);
    for (const std::uint32_t entry : map.GetTable()) EXPECT_EQ(entry >> 24, 0u);
  }
}

TEST(CWColorMap, IndexesAreClampedAndBadTypesRefused) {
  const CWColorMap rainbow;
  EXPECT_EQ(rainbow.GetType(), 0);
  EXPECT_EQ(rainbow.GetColor(-5), rainbow.GetColor(0));
  EXPECT_EQ(rainbow.GetColor(300), rainbow.GetColor(255));

  CWColorMap map = MapOf(5);
  const ExpectedError cases[] = {
      {"type 6", [&] { map.SetType(6); }, 0, "Invalid type of color map.", "CWColorMap::SetType\n"},
      {"type -1", [&] { map.SetType(-1); }, 0, "Invalid type of color map.", "CWColorMap::SetType\n"},
      {"scale width", [&] { (void)map.MakeColorScale(0, 10); }, 0, "Invalid bitmap size.", "CWColorMap::MakeColorScale\n"},
      {"scale height", [&] { (void)map.MakeColorScale(10, -1); }, 0, "Invalid bitmap size.", "CWColorMap::MakeColorScale\n"},
      {"header", [] { (void)CWColorMap::MakeBITMAPINFOHEADER(0, 4); }, 0, "Invalid image size.",
       "CWColorMap::MakeBITMAPINFOHEADER\n"},
      {"info type", [] { (void)CWColorMap::MakeBITMAPINFO(4, 4, 6); }, 0, "Invalid color map type.",
       "CWColorMap::MakeBITMAPINFO\n"},
      {"info size", [] { (void)CWColorMap::MakeBITMAPINFO(4, 0, 1); }, 0, "Invalid image size.",
       "CWColorMap::MakeBITMAPINFO\n"},
  };
  ExpectErrors(cases);
  EXPECT_EQ(map.GetType(), 5);
  EXPECT_EQ(map.GetColor(255), Rgb(255, 0, 0));
}

TEST(CWColorMap, HeadersDescribeEightBitImagesWithTheirTable) {
  const CWBitmapInfo info = CWColorMap::MakeBITMAPINFO(120, 16, 1);
  EXPECT_EQ(info.header, (CWBitmapInfoHeader{40, 16, 120, 1, 8, 0, 0, 0, 0}));
  EXPECT_EQ(info.colors[200], Rgb(200, 200, 200));
  EXPECT_EQ(CWColorMap::MakeBITMAPINFOHEADER(3, 5), (CWBitmapInfoHeader{40, 5, 3, 1, 8, 0, 0, 0, 0}));
}

TEST(CWColorMap, ColourScaleRunsFromIndex0AtTheBottomTo255AtTheTop) {
  const CWColorMap map = MapOf(1);
  const auto scale = map.MakeColorScale(15, 120);
  ASSERT_EQ(scale->GetWidth(), 16);  // rows padded to whole words
  ASSERT_EQ(scale->GetHeight(), 120);
  EXPECT_TRUE(scale->View().bottomUp);
  const auto pixels = scale->GetPixels();
  const auto at = [&](int row, int column) { return pixels[static_cast<std::size_t>(row * 16 + column)]; };
  EXPECT_EQ(at(0, 0), map.GetColor(0));
  EXPECT_EQ(at(0, 15), map.GetColor(0));
  EXPECT_EQ(at(60, 7), map.GetColor(129));  // 60 * 255 / 119 = 128.57
  EXPECT_EQ(at(119, 15), map.GetColor(255));
  const auto single = map.MakeColorScale(1, 1);
  EXPECT_EQ(single->GetWidth(), 4);
  EXPECT_EQ(single->GetPixels()[0], map.GetColor(0));
}

TEST(CWBitmap, RowsScaleTheirValuesIntoTheColourMap) {
  const CWColorMap map = MapOf(1);  // grey: the colour shows the index
  CWBitmap bitmap;
  bitmap.SetSize(7, 2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {-50.0f, -40.0f, -20.0f, -30.0f, -60.0f, 0.0f, nan};
  bitmap.SetRow(1, values, 7, -20.0f, -40.0f, &map);
  const auto pixels = bitmap.GetPixels();
  const std::uint32_t expected[] = {Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(255, 255, 255),
                                    Rgb(128, 128, 128), Rgb(0, 0, 0),       Rgb(255, 255, 255),
                                    Rgb(0, 0, 0)};
  for (int j = 0; j < 7; ++j) EXPECT_EQ(pixels[static_cast<std::size_t>(7 + j)], expected[j]) << j;
  for (int j = 0; j < 7; ++j) EXPECT_EQ(pixels[static_cast<std::size_t>(j)], 0u) << "row 0 stays black";
  // Equal limits do not reach a bad index.
  bitmap.SetRow(0, values, 7, -30.0f, -30.0f, &map);
}

TEST(CWBitmap, SizeAndRowChecks) {
  const CWColorMap map;
  CWBitmap bitmap;
  const float values[] = {1.0f, 2.0f, 3.0f};
  const ExpectedError beforeSize[] = {
      {"no size", [&] { bitmap.SetRow(0, values, 3, 1.0f, 0.0f, &map); }, 0, "Invalid row index.", "CWBitmap::SetRow\n"},
      {"width 0", [&] { bitmap.SetSize(0, 3); }, 0, "Invalid number of rows.", "CWBitmap::SetSize\n"},
      {"height 0", [&] { bitmap.SetSize(3, 0); }, 0, "Invalid number of rows.", "CWBitmap::SetSize\n"},
  };
  ExpectErrors(beforeSize);
  EXPECT_EQ(bitmap.GetHeader(), (CWBitmapInfoHeader{40, 0, 0, 1, 32, 0, 0, 0, 0}));

  bitmap.SetSize(3, 2);
  EXPECT_EQ(bitmap.GetHeader(), (CWBitmapInfoHeader{40, 3, 2, 1, 32, 0, 0, 0, 0}));
  const ExpectedError rows[] = {
      {"row 2", [&] { bitmap.SetRow(2, values, 3, 1.0f, 0.0f, &map); }, 0, "Invalid row index.", "CWBitmap::SetRow\n"},
      {"row -1", [&] { bitmap.SetRow(-1, values, 3, 1.0f, 0.0f, &map); }, 0, "Invalid row index.", "CWBitmap::SetRow\n"},
      {"values", [&] { bitmap.SetRow(0, nullptr, 3, 1.0f, 0.0f, &map); }, 0, "Null pointer to row data.",
       "CWBitmap::SetRow\n"},
      {"count", [&] { bitmap.SetRow(0, values, 2, 1.0f, 0.0f, &map); }, 0, "Invalid number of points.",
       "CWBitmap::SetRow\n"},
      {"map", [&] { bitmap.SetRow(0, values, 3, 1.0f, 0.0f, nullptr); }, 0, "Null pointer to color map.",
       "CWBitmap::SetRow\n"},
  };
  ExpectErrors(rows);

  bitmap.SetRow(0, values, 3, 3.0f, 1.0f, &map);
  bitmap.SetSize(3, 2);  // unchanged: the picture stays
  EXPECT_EQ(bitmap.GetPixels()[2], map.GetColor(255));
  bitmap.ResetContent();
  EXPECT_EQ(bitmap.GetPixels()[2], 0u);
  bitmap.SetRow(0, values, 3, 3.0f, 1.0f, &map);
  bitmap.SetSize(4, 2);  // a new size is black again
  EXPECT_EQ(bitmap.GetPixels().size(), 8u);
  for (const std::uint32_t pixel : bitmap.GetPixels()) EXPECT_EQ(pixel, 0u);
}
