/*
 * Tests the builder that turns a block of samples into a spectrogram bitmap, with rows for time
 * and columns for frequency. The tests follow its order of calls: settings and SetNumPoints, then
 * SetInputData, ComputeSpgm and DrawSpgm, after which they read the state flags, the grid and the
 * pixels. Pixels are judged as indexes into the builder's own colour table, so the expectations
 * rest on order within the map and not on actual colours. Blocks go in as bare pointers, so the
 * tests that compute keep their block alive until that is done.
 */
#include "plots/CWPlotSpgm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/CJCArrayTD.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr double kSpgmFs = 1e6;

// A complex tone of amplitude 0.1 at freqHz over points first .. first + count - 1, zeros elsewhere.
std::unique_ptr<CJCArrayTD> SpgmToneBlock(int n, double freqHz, int first, int count) {
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  for (int i = first; i < first + count; ++i) {
    // The phase counts from index 0 and not from first, so a tone that starts later has the phase
    // it would have had if it had run from the start.
    const double phase = 2.0 * std::numbers::pi * freqHz * i / kSpgmFs;
    points[static_cast<std::size_t>(i)] = CJComplex(static_cast<float>(0.1 * std::cos(phase)),
                                                    static_cast<float>(0.1 * std::sin(phase)));
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), n, kSpgmFs, 0.0);
  return block;
}

// The colour index of a pixel under the builder's colour map.
int ColorIndexAt(const CWPlotSpgm& builder, int row, int column) {
  const CWBitmap& bitmap = builder.GetBitmap();
  const std::uint32_t pixel = bitmap.GetPixels()[static_cast<std::size_t>(row * bitmap.GetWidth() + column)];
  const auto table = builder.GetColorMap().GetTable();
  // The first matching entry wins. A pixel whose colour is not in the table gives the table's
  // size, one more than the highest index.
  return static_cast<int>(std::find(table.begin(), table.end(), pixel) - table.begin());
}

}  // namespace

TEST(CWPlotSpgm, NothingHappensBeforeABlock) {
  CWPlotSpgm builder;
  builder.SetNumPoints(10, 20);
  builder.ComputeSpgm();
  builder.DrawSpgm();
  EXPECT_FALSE(builder.IsComputed());
  EXPECT_FALSE(builder.IsDrawn());
  EXPECT_EQ(builder.GetBitmap().GetWidth(), 20);
  EXPECT_EQ(builder.GetBitmap().GetHeight(), 10);
}

TEST(CWPlotSpgm, AutomaticLimitsComeFromBandwidthOrRate) {
  struct Case {
    const char* what;
    bool complex;
    double bandwidthHz;
    double startHz, stopHz;
  };
  // The limits are offsets from the centre frequency, so the 2 GHz set below must not show in
  // them. The last case has a bandwidth of twice the rate and still gets all of it, -1 MHz to 1
  // MHz. The automatic RBW is 1e6 / 400 = 2500 Hz in all three.
  const Case cases[] = {
      {"real without bandwidth", false, 0.0, 0.0, kSpgmFs / 2},
      {"complex without bandwidth", true, 0.0, -kSpgmFs / 2, kSpgmFs / 2},
      {"bandwidth whatever the rate", true, 2e6, -1e6, 1e6},
  };
  for (const Case& c : cases) {
    auto block = SpgmToneBlock(2000, 1e5, 0, 2000);
    block->SetIsComplex(c.complex);
    block->SetBandwidth(c.bandwidthHz);
    block->SetCenterFreq(2e9);
    CWPlotSpgm builder;
    builder.SetNumPoints(10, 50);
    builder.SetInputData(block.get());
    builder.ComputeSpgm();
    EXPECT_DOUBLE_EQ(builder.Settings().startFreqHz, c.startHz) << c.what;
    EXPECT_DOUBLE_EQ(builder.Settings().stopFreqHz, c.stopHz) << c.what;
    EXPECT_DOUBLE_EQ(builder.Settings().rbwHz, kSpgmFs / 400) << c.what;
    EXPECT_DOUBLE_EQ(builder.GetCenterFreq(), 2e9) << c.what;
    EXPECT_TRUE(builder.IsComputed()) << c.what;
  }
}

TEST(CWPlotSpgm, ToneLightsItsColumnAndOnlyTheRowsThatSeeIt) {
  // A 1000-point window (RBW 2500 Hz) stepping 10 samples over a block of 4000 whose first half holds
  // the tone: 301 rows; those before row 100 see only the tone, those from row 200 on only zeros.
  auto block = SpgmToneBlock(4000, kSpgmFs / 8, 0, 2000);
  CWPlotSpgm builder;
  builder.Settings().autoFreqLimits = false;
  builder.Settings().startFreqHz = -kSpgmFs / 2;
  builder.Settings().stopFreqHz = kSpgmFs / 2;
  builder.Settings().oneSampleStep = false;
  // 301 rows have 300 gaps, so 3 ms at 1 MHz is 3000 samples / 300 = 10 samples a row. The range
  // only sets the step because oneSampleStep is off.
  builder.Settings().timeRangeSec = 300 * 10 / kSpgmFs;
  builder.Settings().powerScaleMindBm = -100.0F;
  builder.Settings().powerScaleMaxdBm = 0.0F;
  builder.SetNumPoints(301, 81);
  builder.SetInputData(block.get());
  builder.ComputeSpgm();
  builder.DrawSpgm();
  ASSERT_EQ(builder.GetSpgm().GetNumTimePoints(), 301);
  ASSERT_EQ(builder.GetSpgm().GetTimeStep(), 10);
  const int toneColumn = 50;  // -fs/2 + 50 x fs/80 = fs/8
  for (int row = 0; row < 301; ++row) {
    std::vector<int> indexes;
    for (int column = 0; column < 81; ++column) indexes.push_back(ColorIndexAt(builder, row, column));
    const int highest = *std::max_element(indexes.begin(), indexes.end());
    // Rows 90 to 199 are left unchecked: around there the windows run over the end of the tone,
    // which spreads its power across columns.
    if (row < 90) {
      EXPECT_GT(highest, 0) << row;
      EXPECT_EQ(indexes[toneColumn], highest) << row;
    }
    if (row >= 200) {
      EXPECT_EQ(highest, 0) << row;
    }
  }
  EXPECT_TRUE(builder.IsDrawn());
  EXPECT_LT(builder.GetStartTime(), builder.GetStopTime());
  EXPECT_DOUBLE_EQ(builder.GetTimeSpan(), builder.GetStopTime() - builder.GetStartTime());
}

TEST(CWPlotSpgm, SameSizeKeepsTheImageAndANewSizeForgetsTheResult) {
  auto block = SpgmToneBlock(2000, 1e5, 0, 2000);
  CWPlotSpgm builder;
  builder.SetNumPoints(20, 30);
  builder.SetInputData(block.get());
  builder.ComputeSpgm();
  builder.DrawSpgm();
  // A copy of the pixels, so that the comparison after the second SetNumPoints is with the old
  // image and not with the bitmap itself.
  const std::vector<std::uint32_t> before(builder.GetBitmap().GetPixels().begin(),
                                          builder.GetBitmap().GetPixels().end());
  builder.SetNumPoints(20, 30);
  EXPECT_TRUE(builder.IsComputed());
  EXPECT_TRUE(std::ranges::equal(builder.GetBitmap().GetPixels(), before));
  builder.SetNumPoints(21, 30);
  EXPECT_FALSE(builder.IsComputed());
  // A new size drops only the computed state; the drawn flag stays set although the bitmap already
  // has its new height.
  EXPECT_TRUE(builder.IsDrawn());
  EXPECT_EQ(builder.GetBitmap().GetHeight(), 21);
}

TEST(CWPlotSpgm, RefusalsCarryTheirTextsAndChangeNothing) {
  CWPlotSpgm builder;
  builder.SetNumPoints(10, 10);
  auto shortBlock = SpgmToneBlock(100, 1e5, 0, 100);
  // The product in the third case is 16384 x 4097 = 67125248 cells, one column more than 2^26. The
  // builder stays at 10 x 10 throughout, which the two checks after the table confirm.
  const ExpectedError cases[] = {
      {"no time points", [&] { builder.SetNumPoints(0, 10); }, 0, "Invalid number of time points.",
       "CWPlotSpgm::SetNumPoints\n"},
      {"no frequency points", [&] { builder.SetNumPoints(10, -1); }, 0, "Invalid number of frequency points.",
       "CWPlotSpgm::SetNumPoints\n"},
      {"more cells than allowed", [&] { builder.SetNumPoints(1 << 14, (1 << 12) + 1); }, QERR_ALLOC,
       CJError(QERR_ALLOC).GetMessage(), "CWPlotSpgm::SetNumPoints\n"},
      {"no block", [&] { builder.SetInputData(nullptr); }, QERR_NULL_INPUT, CJError(QERR_NULL_INPUT).GetMessage(),
       "CWPlotSpgm::SetInputData\n"},
  };
  ExpectErrors(cases);
  EXPECT_EQ(builder.GetNumTimePoints(), 10);
  EXPECT_EQ(builder.GetBitmap().GetWidth(), 10);

  // A window longer than the block: the spectrogram's refusal passes with the builder's name.
  builder.Settings().autoRBW = false;
  // At 1 MHz this asks for a window of about 1.839 x 1e6 / 100 = 18390 points, against a block of
  // 100. With autoRBW left on, the value would be replaced by fs / 400.
  builder.Settings().rbwHz = 100.0;
  builder.SetInputData(shortBlock.get());
  const CJError error = CatchCJError([&] { builder.ComputeSpgm(); });
  EXPECT_EQ(error.GetMessage(), "Resolution bandwidth too small for the number of input data points.");
  EXPECT_NE(error.GetCallStack().find("CWPlotSpgm::ComputeSpgm\n"), std::string::npos);
  EXPECT_FALSE(builder.IsComputed());
}

TEST(CWPlotSpgm, FewerRowsThanTimePointsPaintThoseThereAreThenFail) {
  // 300 samples with a window of about 150 give fewer rows than 200 one sample apart.
  auto block = SpgmToneBlock(300, 1e5, 0, 300);
  CWPlotSpgm builder;
  builder.Settings().autoRBW = false;
  builder.Settings().rbwHz = 1e6 * 1.839 / 150;
  builder.SetNumPoints(200, 16);
  builder.SetInputData(block.get());
  builder.ComputeSpgm();
  const int rows = builder.GetSpgm().GetNumTimePoints();
  ASSERT_LT(rows, 200);
  // ComputeSpgm accepts the shortage, and it is DrawSpgm that fails, on reaching the first row the
  // grid lacks. The rows before it are already painted by then, so the last of them shows the
  // tone, but the image does not count as drawn.
  const CJError error = CatchCJError([&] { builder.DrawSpgm(); });
  EXPECT_EQ(error.GetMessage(), "Invalid row index.");
  EXPECT_NE(ColorIndexAt(builder, rows - 1, 9), 0);  // -fs/2 + 9 x fs/15 = the tone
  EXPECT_FALSE(builder.IsDrawn());
}
