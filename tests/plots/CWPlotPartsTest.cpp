// The small parts of the plot windows: palette, band block list, off-screen image, read-out box and
// the tabbed text of the drawing surface.
#include <gtest/gtest.h>

#include <string>

#include "core/CJError.h"
#include "plots/CWBackgroundBlockList.h"
#include "plots/CWColors.h"
#include "plots/CWOffScreenDC.h"
#include "plots/CWPlot2DValueReadout.h"
#include "plots/CWRecordingSurface.h"
#include "support/ErrorExpectations.h"

TEST(CWColors, PaletteIndexesGiveTheirColours) {
  EXPECT_EQ(CWColors::GetRGBColor(16), MakeColorRef(254, 100, 0));
  EXPECT_EQ(ColorRefRed(CWColors::GetRGBColor(16)), 254);  // red in the low byte
  EXPECT_EQ(CWColors::GetRGBColor(16) & 0xFFu, 254u);
  EXPECT_EQ(CWColors::GetRGBColor(4), MakeColorRef(0, 160, 50));
  EXPECT_EQ(CWColors::GetRGBColor(17), MakeColorRef(127, 50, 0));
  const ExpectedError cases[] = {
      {"18", [] { (void)CWColors::GetRGBColor(18); }, 0, "Invalid color.", "CWColors::GetRGBColor\n"},
      {"-1", [] { (void)CWColors::GetRGBColor(-1); }, 0, "Invalid color.", "CWColors::GetRGBColor\n"},
  };
  ExpectErrors(cases);
}

// Emptying drops the contents but not the storage: RemoveAll sets the count to 0, and five more
// blocks leave the capacity at 5. Only the sixth raises it, by one to 6.
TEST(CWBackgroundBlockList, EmptyingReusesTheStorageAndAddingGrowsItByOne) {
  CWBackgroundBlockList list;
  const ExpectedError cases[] = {
      {"empty", [&] { (void)list.GetItem(0); }, 0, "Invalid item index.", "CWBackgroundBlockList::GetItem\n"},
      {"null", [&] { list.AddItem(nullptr); }, 0, "NULL pointer to item to add to list.",
       "CWBackgroundBlockList::AddItem\n"},
  };
  ExpectErrors(cases);
  const CWBackgroundBlock defaults;
  EXPECT_EQ(defaults, (CWBackgroundBlock{false, 0.0, 1.0, 6, 0}));
  for (int i = 0; i < 5; ++i) {
    // The block ends with each pass of the loop, so the later read of item 2 relies on the list
    // holding a copy and not this address.
    const CWBackgroundBlock block{true, double(i), double(i + 1), i, 1};
    list.AddItem(&block);
  }
  EXPECT_EQ(list.GetCapacity(), 5);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  for (int i = 0; i < 5; ++i) {
    const CWBackgroundBlock block{true, 10.0 + i, 20.0, 3, 2};
    list.AddItem(&block);
    EXPECT_EQ(list.GetCapacity(), 5);
  }
  const CWBackgroundBlock sixth{true, 1.0, 2.0, 4, 3};
  list.AddItem(&sixth);
  EXPECT_EQ(list.GetCapacity(), 6);
  EXPECT_EQ(*list.GetItem(5), sixth);
  // Item 2 of the second filling starts at 10 + 2 = 12; a 2 here would be the block from before
  // RemoveAll.
  EXPECT_EQ(list.GetItem(2)->startX, 12.0);
  EXPECT_THROW((void)list.GetItem(6), CJError);
}

TEST(CWOffScreenDC, KeepsItsPictureUntilTheSizeChanges) {
  CWOffScreenDC dc;
  // These calls run before the first Initialize. In the colour row the palette's error passes up
  // through FillWithColor, which adds its name below that of the function that failed.
  const ExpectedError cases[] = {
      {"rows", [&] { dc.Initialize(10, 0); }, 0, "Invalid number of rows.", "CWOffScreenDC::Initialize\n"},
      {"columns", [&] { dc.Initialize(0, 10); }, 0, "Invalid width.", "CWOffScreenDC::Initialize\n"},
      {"width", [&] { dc.SetSize(-1, 10); }, 0, "Invalid width.", "CWOffScreenDC::SetSize\n"},
      {"height", [&] { dc.SetSize(10, 0); }, 0, "Invalid height.", "CWOffScreenDC::SetSize\n"},
      {"colour", [&] { dc.FillWithColor(18); }, 0, "Invalid color.", "CWColors::GetRGBColor\nCWOffScreenDC::FillWithColor\n"},
  };
  ExpectErrors(cases);
  dc.Initialize(20, 10);
  EXPECT_EQ(dc.GetImage().pixel(19, 9), 0xFFFFFFFFu);  // cleared to the window background
  // A fill that differs from the background shows whether SetSize touched the picture: 20 x 10
  // again must leave it, while 30 x 12 must give a cleared one.
  dc.FillWithColor(3);
  dc.SetSize(20, 10);
  EXPECT_EQ(dc.GetImage().pixel(5, 5), 0xFFFF0000u);
  dc.SetSize(30, 12);
  EXPECT_EQ(dc.GetWidth(), 30);
  EXPECT_EQ(dc.GetHeight(), 12);
  EXPECT_EQ(dc.GetImage().pixel(5, 5), 0xFFFFFFFFu);
  dc.FillWithColor(6);
  dc.Clear();
  EXPECT_EQ(dc.GetImage().pixel(29, 11), 0xFFFFFFFFu);
}

TEST(CWPlot2DValueReadout, LinesShowNameValueAndUnit) {
  CWPlot2DValueReadout readout;
  struct Case {
    AXIS_TYPE xType;
    double x;
    AXIS_TYPE yType;
    double y;
    const char* line1;
    const char* line2;
  };
  // The y value comes first, x second. Each is scaled to a unit that suits its size: 9.5e8 Hz lies
  // below 1e9 and reads 950.000 MHz. The decimals depend on the quantity, so -23.456 dBm is
  // rounded to -23.46 but Q keeps three places.
  const Case cases[] = {
      {AXIS_TYPE::Frequency, 2.45e9, AXIS_TYPE::MagnitudedBm, -23.456, "Magnitude (dBm) = -23.46",
       "Frequency (GHz) = 2.450000"},
      {AXIS_TYPE::Frequency, 9.5e8, AXIS_TYPE::Q, 0.5, "Q = 0.500", "Frequency (MHz) = 950.000"},
      {AXIS_TYPE::Time, 2.5e-6, AXIS_TYPE::Time, 3e-3, "Time (msec) = 3.000000000",
       "Time (microsec) = 2.500000000"},
      {AXIS_TYPE::Length, 5e3, AXIS_TYPE::EVMPercent, 1.25, "EVM (%) = 1.250", "Length (km) = 5.000"},
  };
  for (const Case& c : cases) {
    readout.xAxisType = c.xType;
    readout.xValue = c.x;
    readout.yAxisType = c.yType;
    readout.yValue = c.y;
    const auto lines = readout.MakeLines();
    EXPECT_EQ(lines[0], c.line1);
    EXPECT_EQ(lines[1], c.line2);
  }
  // The y axis still has the EVM type of the last row, which has just given a label, so the
  // failure comes from the x axis.
  readout.xAxisType = AXIS_TYPE::RelativeFrequency;
  const CJError e = CatchCJError([&] { (void)readout.MakeLines(); });
  EXPECT_EQ(e.GetMessage(), "Invalid axis type.");
  EXPECT_EQ(e.GetCallStack(), "CJAxisScale::MakeLabel\nCWPlot2DValueReadout::MakeLines\n");
}

// The box ends 12 pixels left of the point: 300 - 12 - 185 = 103. At x = 197 this gives 0, which
// still fits; at 196 it would be -1, so the box changes sides to 196 + 13 = 209. Its top is 200 -
// 43 / 2 = 179 in whole numbers. For y = 390 it would end at 412, so it moves up to 400 - 1 - 43 =
// 356.
TEST(CWPlot2DValueReadout, BoxStaysBesideThePointAndInsideItsParent) {
  CWPlot2DValueReadout readout;
  struct Case {
    int x;
    int y;
    CWPoint topLeft;
  };
  // A box of 185 x 43 in a parent 400 pixels high.
  const Case cases[] = {
      {300, 200, {103, 179}},  // left of the point, centred on it
      {197, 200, {0, 179}},
      {196, 200, {209, 179}},  // no room on the left: 13 pixels right of the point
      {300, 10, {103, 1}},     // pushed down below the top
      {300, 390, {103, 356}},  // bottom one pixel above the parent's bottom
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readout.ShowAtPoint(c.x, c.y, 185, 43, 400), c.topLeft) << c.x << ", " << c.y;
    EXPECT_EQ(readout.anchorX, c.x);
    EXPECT_EQ(readout.anchorY, c.y);
  }
}

TEST(CWPlot2DValueReadout, PaintsTwoLinesOnTheWindowBackground) {
  // Only the values are set, so the texts also pin the axis types a new read-out starts with:
  // magnitude in dB against time.
  CWPlot2DValueReadout readout;
  readout.yValue = -3.0;
  readout.xValue = 1e-3;
  CWRecordingSurface surface;
  readout.Paint(surface, {0, 0, 179, 37});
  EXPECT_EQ(surface.CallsOf<CWRecordedFill>(), (std::vector<CWRecordedFill>{{{0, 0, 179, 37}, kWindowBackgroundColor}}));
  const auto texts = surface.CallsOf<CWRecordedText>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].at, (CWPoint{10, 4}));
  EXPECT_EQ(texts[0].text, "Magnitude (dB) = -3.000");
  EXPECT_EQ(texts[1].at, (CWPoint{10, 8 + 7}));  // ascent of an 11-pixel cell: 8
  EXPECT_EQ(texts[1].text, "Time (msec) = 1.000000000");
}

TEST(CWDrawSurface, TabbedTextStartsEachPieceAtTheNextStop) {
  CWRecordingSurface surface;
  const CWFont font{CWFontFamily::Mono, 14, false, false};  // 7 pixels a character
  const int stops[] = {40, 100};
  // Stops count from the tab origin, 10. The piece ab ends at 10 + 2 x 7 = 24 and its tab goes to
  // 50; c ends at 57 and goes to 110. The second of the two tabs finds no stop left and stays
  // there. As d ends at 117, the width is 117 - 10 = 107. The empty piece between the tabs records
  // no text.
  const CWTextExtent extent =
      surface.DrawTabbedText({10, 5}, "ab\tc\t\td", font, CWVAlign::Top, stops, 10, 0);
  std::vector<std::pair<std::string, int>> pieces;
  for (const auto& t : surface.CallsOf<CWRecordedText>()) pieces.emplace_back(t.text, t.at.x);
  // Stops at 50 and 110; a piece past the last stop follows its text.
  EXPECT_EQ(pieces, (std::vector<std::pair<std::string, int>>{{"ab", 10}, {"c", 50}, {"d", 110}}));
  EXPECT_EQ(extent, (CWTextExtent{107, 14}));

  surface.ClearCalls();
  // A single stop repeats as an interval: 30, then 60.
  const int every[] = {30};
  (void)surface.DrawTabbedText({0, 0}, "a\tb\tc", font, CWVAlign::Baseline, every, 0, 0);
  pieces.clear();
  for (const auto& t : surface.CallsOf<CWRecordedText>()) pieces.emplace_back(t.text, t.at.x);
  EXPECT_EQ(pieces, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 30}, {"c", 60}}));

  // Without stops the interval is 8 x 7 = 56 pixels. Nine characters end at 63, past the first
  // stop, so the next piece starts at the second.
  surface.ClearCalls();
  (void)surface.DrawTabbedText({0, 0}, "abcdefghi\tj", font, CWVAlign::Top, {}, 0, 0);
  EXPECT_EQ(surface.CallsOf<CWRecordedText>().back().at.x, 112);  // every 8 average characters of 7
}
