/*
 * Feeds power traces into a small persistence bitmap and reads back its trace mask, persistence
 * values, colour indexes and pixels. A trace enters through NewData, which marks the mask and
 * updates the persistence; UpdateImage then turns that persistence into colour indexes and pixels,
 * so checks on those follow an UpdateImage call. The fixture has 1 dB rows counted from the
 * bottom, which puts -10 dBm in row 10. The last test goes through CWPlotPersSpec instead, which
 * hands a spectrum and its power scale on to such a bitmap and keeps the frequency range.
 */
#include "plots/CWPersBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/CJFArrayFD.h"
#include "plots/CWPlotPersSpec.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr int kPersWidth = 8;
constexpr int kPersHeight = 21;  // rows 1 dB apart over -20 ... 0 dBm
constexpr float kPersMaxdBm = 0.0F;
constexpr float kPersMindBm = -20.0F;

// The rows marked in one column, lowest first.
std::vector<int> MarkedRows(const CWPersBitmap& bitmap, int column) {
  std::vector<int> rows;
  for (int r = 0; r < bitmap.GetHeight(); ++r) {
    // The buffers are stored row by row with row 0 at the lowest power: at a width of 8, column 3
    // of row 10 is element 83.
    if (bitmap.GetTraceMask()[static_cast<std::size_t>(r * bitmap.GetWidth() + column)] != 0) rows.push_back(r);
  }
  return rows;
}

float PersistenceAt(const CWPersBitmap& bitmap, int column, int row) {
  return bitmap.GetPersistence()[static_cast<std::size_t>(row * bitmap.GetWidth() + column)];
}

std::uint32_t PixelAt(const CWPersBitmap& bitmap, int column, int row) {
  return bitmap.GetImage().GetPixels()[static_cast<std::size_t>(row * bitmap.GetWidth() + column)];
}

class CWPersBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override { bitmap.SetSize(kPersWidth, kPersHeight); }
  // A trace at one power in every column, with optional exceptions.
  void Add(std::vector<float> trace) { bitmap.NewData(trace.data(), kPersWidth, kPersMaxdBm, kPersMindBm); }
  // Add passes kPersWidth as the count whatever the vector's size, so a trace given to it must
  // hold kPersWidth values, as this one does.
  static std::vector<float> Flat(float powerdBm) { return std::vector<float>(kPersWidth, powerdBm); }

  CWPersBitmap bitmap;
};

}  // namespace

TEST_F(CWPersBitmapTest, StartsWithTheDocumentedSizeAndType) {
  const CWPersBitmap fresh;
  EXPECT_EQ(fresh.GetWidth(), CWPersBitmap::kInitialWidth);
  EXPECT_EQ(fresh.GetHeight(), CWPersBitmap::kInitialHeight);
  EXPECT_EQ(fresh.GetPersistenceType(), 2);
  EXPECT_FLOAT_EQ(fresh.GetDecay(), 1.0F / 15.0F);
  EXPECT_TRUE(fresh.IsOverlayTrace());
}

TEST_F(CWPersBitmapTest, TraceRowsAndLines) {
  Add(Flat(-10.0F));
  for (int c = 0; c < kPersWidth; ++c) EXPECT_EQ(MarkedRows(bitmap, c), std::vector<int>{10}) << c;

  // A jump of 10 rows between columns 2 and 3: rows 1 to 4 above the start in column 2, 5 to 10 in 3.
  std::vector<float> jump = Flat(-20.0F);
  for (int c = 3; c < kPersWidth; ++c) jump[static_cast<std::size_t>(c)] = -10.0F;
  Add(jump);
  EXPECT_EQ(MarkedRows(bitmap, 2), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(MarkedRows(bitmap, 3), (std::vector<int>{5, 6, 7, 8, 9, 10}));

  // Powers off the scale are held at the edge rows, not dropped: -50 dBm lies 30 dB under the
  // bottom and still marks row 0. The single row also shows that a new trace replaces the previous
  // mask.
  Add(Flat(-50.0F));
  EXPECT_EQ(MarkedRows(bitmap, 4), std::vector<int>{0});
  Add(Flat(30.0F));
  EXPECT_EQ(MarkedRows(bitmap, 4), std::vector<int>{kPersHeight - 1});
}

TEST_F(CWPersBitmapTest, NonFiniteValuesTakeTheEndRows) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Neighbouring pairs keep a flat stretch for each kind of value. Columns 3 and 5 stand next to a
  // jump and also carry part of its connecting line, so only their end row is checked; columns 0
  // and 7 have an equal neighbour and hold one row.
  Add({std::nanf(""), std::nanf(""), kInf, kInf, -kInf, -kInf, -10.0F, -10.0F});
  EXPECT_EQ(MarkedRows(bitmap, 0), std::vector<int>{0});
  EXPECT_EQ(MarkedRows(bitmap, 3).back(), kPersHeight - 1);
  EXPECT_EQ(MarkedRows(bitmap, 5).front(), 0);
  EXPECT_EQ(MarkedRows(bitmap, 7), std::vector<int>{10});
}

TEST_F(CWPersBitmapTest, HitsRiseAndSettleByType) {
  bitmap.SetPersistenceType(0);
  Add(Flat(-10.0F));
  bitmap.UpdateImage();
  EXPECT_EQ(bitmap.GetColorIndexes()[static_cast<std::size_t>(10 * kPersWidth)], 2);
  Add(Flat(-10.0F));
  bitmap.UpdateImage();
  EXPECT_EQ(bitmap.GetColorIndexes()[static_cast<std::size_t>(10 * kPersWidth)], 3);

  struct Case {
    int type;
    int settled;
  };
  // The reset comes first so that no type starts from the level the previous one reached; 2000
  // equal traces are enough for hits and decay to balance.
  for (const Case c : {Case{1, 251}, Case{2, 245}, Case{3, 230}}) {
    bitmap.ResetPersistence();
    bitmap.SetPersistenceType(c.type);
    for (int n = 0; n < 2000; ++n) Add(Flat(-10.0F));
    EXPECT_EQ(std::lround(PersistenceAt(bitmap, 3, 10)), c.settled) << c.type;
    // Faded to black within 255 / decay traces once the trace has moved away.
    const int fadeTraces = static_cast<int>(std::ceil(255.0F / bitmap.GetDecay()));
    // The count is an upper bound, as 255 exceeds the settled values above. For type 2, with a
    // decay of 1/15, it is about 255 * 15 = 3825 traces.
    for (int n = 0; n < fadeTraces; ++n) Add(Flat(-5.0F));
    EXPECT_EQ(PersistenceAt(bitmap, 3, 10), 0.0F) << c.type;
  }
  // A type above the range is clamped to the highest one, 3, and not refused.
  bitmap.SetPersistenceType(7);
  EXPECT_EQ(bitmap.GetPersistenceType(), 3);
}

TEST_F(CWPersBitmapTest, OverlayPaintsTheLastTraceYellow) {
  bitmap.SetPersistenceType(0);
  for (int n = 0; n < 5; ++n) Add(Flat(-10.0F));
  Add(Flat(-4.0F));
  bitmap.UpdateImage();
  const CWColorMap blueToRed = [] {
    CWColorMap map;
    map.SetType(COLOR_MAP_BLUE_TO_RED);
    return map;
  }();
  // The last trace, at -4 dBm, lies in row 16 and covers the map colour there; row 10 holds the
  // five earlier hits and keeps its own colour.
  EXPECT_EQ(PixelAt(bitmap, 2, 16), CWPersBitmap::kOverlayColor);
  EXPECT_EQ(PixelAt(bitmap, 2, 10), blueToRed.GetColor(bitmap.GetColorIndexes()[static_cast<std::size_t>(10 * kPersWidth + 2)]));
  EXPECT_EQ(PixelAt(bitmap, 2, 0), blueToRed.GetColor(0));
  bitmap.SetOverlayTrace(false);
  bitmap.UpdateImage();
  // Without the overlay the same pixel shows its persistence: a single hit gives index 2, as in
  // HitsRiseAndSettleByType.
  EXPECT_EQ(PixelAt(bitmap, 2, 16), blueToRed.GetColor(2));
  bitmap.ResetImage();
  // ResetImage blanks the pixels but leaves the persistence, so the history is still there for a
  // later UpdateImage.
  EXPECT_EQ(PixelAt(bitmap, 2, 10), 0U);
  EXPECT_GT(PersistenceAt(bitmap, 2, 10), 0.0F);
}

TEST_F(CWPersBitmapTest, ResizingClearsAndBadInputIsRefused) {
  Add(Flat(-10.0F));
  // Setting the size it already has must keep the history; one more column discards it.
  bitmap.SetSize(kPersWidth, kPersHeight);
  EXPECT_GT(PersistenceAt(bitmap, 0, 10), 0.0F);
  bitmap.SetSize(kPersWidth + 1, kPersHeight);
  EXPECT_EQ(bitmap.GetPersistence().size(), static_cast<std::size_t>((kPersWidth + 1) * kPersHeight));
  EXPECT_EQ(PersistenceAt(bitmap, 0, 10), 0.0F);
  std::vector<float> trace(kPersWidth + 1, -10.0F);
  CWPersBitmap narrow;
  narrow.SetSize(1, 5);
  // The bitmap is now nine columns wide, so eight points are too few. The one-column bitmap gets a
  // matching count and fails later, because a trace line needs two columns.
  const ExpectedError cases[] = {
      {"zero width", [&] { bitmap.SetSize(0, 3); }, QERR_CUSTOM, "Invalid number of rows.", "CWPersBitmap::SetSize\n"},
      {"no trace", [&] { bitmap.NewData(nullptr, kPersWidth + 1, 0.0F, -1.0F); }, QERR_CUSTOM,
       "Null pointer to row data.", "CWPersBitmap::NewData\n"},
      {"short trace", [&] { bitmap.NewData(trace.data(), kPersWidth, 0.0F, -1.0F); }, QERR_CUSTOM,
       "Invalid number of points.", "CWPersBitmap::NewData\n"},
      {"one column", [&] { narrow.NewData(trace.data(), 1, 0.0F, -1.0F); }, QERR_CUSTOM,
       "Invalid draw stop index and draw stop index.", "CWPersBitmap::NewData\n"},
  };
  ExpectErrors(cases);
  // The refused SetSize(0, 3) must leave the earlier size in place.
  EXPECT_EQ(bitmap.GetWidth(), kPersWidth + 1);
}

TEST(CWPlotPersSpec, AddsSpectraWithItsScaleAndResets) {
  CWPlotPersSpec plot;
  EXPECT_EQ(plot.GetWidth(), CWPlotPersSpec::kInitialSize);
  plot.SetSize(0, 50);
  // One invalid dimension refuses the whole call: the valid height of 50 is not taken either.
  EXPECT_EQ(plot.GetHeight(), CWPlotPersSpec::kInitialSize);
  plot.SetSize(4, 11);
  plot.SetPowerScale(-100.0F, 0.0F);
  const std::vector<float> values(4, -50.0F);
  CJFArrayFD spectrum;
  // Four points from -3000 Hz in steps of 2000 Hz end at -3000 + 3 * 2000 = 3000 Hz, the stop
  // frequency expected below.
  spectrum.Set(values.data(), 4, -3000.0, 2000.0);
  plot.AddASpectrum(&spectrum);
  // 5 + 0.5 rounds to the even row 6.
  EXPECT_EQ(MarkedRows(plot.GetBitmap(), 1), std::vector<int>{6});
  EXPECT_DOUBLE_EQ(plot.GetStartFreq(), -3000.0);
  EXPECT_DOUBLE_EQ(plot.GetStopFreq(), 3000.0);
  // Adding a spectrum changes the bitmap but does not count as drawing; DrawNow sets the flag and
  // ResetPlot clears it.
  EXPECT_FALSE(plot.IsDrawn());
  plot.DrawNow();
  EXPECT_TRUE(plot.IsDrawn());
  plot.ResetPlot();
  EXPECT_FALSE(plot.IsDrawn());
  EXPECT_DOUBLE_EQ(plot.GetStartFreq(), CWPlotPersSpec::kResetStartFreqHz);
  EXPECT_EQ(PersistenceAt(plot.GetBitmap(), 1, 6), 0.0F);

  CJFArrayFD empty;
  CJFArrayFD wide;
  const std::vector<float> five(5, -50.0F);
  wide.Set(five.data(), 5, 0.0, 1.0);
  const ExpectedError cases[] = {
      {"none", [&] { plot.AddASpectrum(nullptr); }, QERR_CUSTOM, "Null pointer to spectrum.",
       "CWPlotPersSpec::AddASpectrum\n"},
      {"empty", [&] { plot.AddASpectrum(&empty); }, QERR_CUSTOM, "Null pointer to spectrum data.",
       "CWPlotPersSpec::AddASpectrum\n"},
      {"wider", [&] { plot.AddASpectrum(&wide); }, QERR_CUSTOM,
       "The number of spectrum points does not match the bitmap width.", "CWPlotPersSpec::AddASpectrum\n"},
  };
  ExpectErrors(cases);
}
