// The "Input Spectrogram" window: how much of a block it analyses, its fall-backs, its pixels, its
// tools and its exported picture.
#include "plots/CWPlotSpgmWndw.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CWGetSetData.h"
#include "plots/CWUIPlotSpgm.h"
#include "plots/WindowTestSupport.h"
#include "support/CapturedErrors.h"
#include "support/HeapBytesInUse.h"
#include "support/TempFolder.h"

namespace {

constexpr double kSpgmWndwFs = 1e6;

// n samples of a complex tone of amplitude 0.1 at freqHz over the first 'lit' samples, zeros after.
std::unique_ptr<CJCArrayTD> SpgmWndwBlock(int n, double freqHz = kSpgmWndwFs / 8, int lit = -1) {
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  // A negative lit stands for the whole block. The points past lit keep the zeros the vector was
  // created with.
  for (int i = 0; i < (lit < 0 ? n : lit); ++i) {
    const double phase = 2.0 * std::numbers::pi * freqHz * i / kSpgmWndwFs;
    points[static_cast<std::size_t>(i)] =
        CJComplex(static_cast<float>(0.1 * std::cos(phase)), static_cast<float>(0.1 * std::sin(phase)));
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), n, kSpgmWndwFs, 0.25);
  return block;
}

// Fixture with one window and the port it publishes its frames to. Tests size the surface, hand in
// a block with Load, then act through mouse events, commands or dialog values and read the
// builder, the dialog values or the latest frame.
class SpgmWindow : public ::testing::Test {
 protected:
  // A surface whose image is width x height pixels.
  void SizeImage(int width, int height) {
    // The window takes the margins off the surface before it sizes the image, so they are added
    // here. The sizes used below are all 100 or more, because a smaller image is raised to 100
    // each way.
    window_.OnClientSized(width + CWPlotSpgmWndw::kImageMarginX, height + CWPlotSpgmWndw::kImageMarginY);
  }
  // A block as the controller hands it in: to the visible window, computed and drawn.
  void Load(std::unique_ptr<CJCArrayTD> block) {
    // Visibility goes first so that the data reaches a window already on show. Tests read the grid
    // and the frame straight after Load, with no Compute call of their own.
    Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_VISIBLE, true);
    // The snapshot takes the block over, so a test sets flags, bandwidth and centre frequency on
    // it before calling Load.
    Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_DATA, MakeSnapshot(std::move(block)));
  }
  // The surface point of image row r (0 at the bottom) and column c.
  [[nodiscard]] CWPoint PixelOf(int row, int column) const {
    const CJRect& image = window_.GetImageRect();
    // Surface rows count downwards and the rectangle's bottom is exclusive, so image row 0 lies at
    // bottom - 1.
    return CWPoint{image.left + column, image.bottom - row - 1};
  }

  // Members are built in this order and destroyed in reverse: errors are captured before the
  // window exists and until after it is gone, and the port outlives the window that refers to it.
  CapturedErrors errors_;
  CWWindowViewPort port_;
  CWUIPlotSpgm window_{GetWindowTableEntry(WindowId::InputSpectrogram), port_};
};

// Beside the block it was sent, which it computes from again on a zoom or a new setting, the window
// holds its grid and image and no copy of the samples (a 350 x 241 image here: 0.2 block).
TEST_F(SpgmWindow, HoldsNoCopyOfTheBlockItDraws) {
  constexpr int kSamples = 1 << 18;
  std::unique_ptr<CJCArrayTD> block = SpgmWndwBlock(kSamples);
  // Measured once the block exists, so the block belongs to the baseline and only what the window
  // adds is counted. A full copy of the samples would add 1.0 block.
  const std::size_t before = HeapBytesInUse();
  Load(std::move(block));
  ASSERT_TRUE(window_.GetBuilder().IsComputed());
  // Both byte counts become doubles before the subtraction, since an unsigned difference would
  // wrap if the heap had shrunk.
  const double heldBlocks =
      (static_cast<double>(HeapBytesInUse()) - static_cast<double>(before)) / (sizeof(CJComplex) * kSamples);
  EXPECT_LT(heldBlocks, 0.5);
}

TEST_F(SpgmWindow, ThousandSamplesGiveThreeHundredRowsThreeSamplesApart) {
  // The 2500 Hz window has 1.839 x 1e6 / 2500 = 736 points, hence a half width of 368. The total
  // of 1933 is room for 300 windows of 737 points four samples apart: 737 + 299 x 4. An RBW of 5
  // MHz would leave less than one point, and the result is the empty value.
  EXPECT_EQ(CWPlotSpgmWndw::CalcInputDataPoints(kSpgmWndwFs, 2500.0, 0.001, 7, 300), (CWSpgmInputPoints{368, 1933}));
  EXPECT_EQ(CWPlotSpgmWndw::CalcInputDataPoints(kSpgmWndwFs, 5e6, 0.001, 7, 300), CWSpgmInputPoints{});
  SizeImage(200, 300);
  Load(SpgmWndwBlock(1000));
  const CJAltTDSpgm& grid = window_.GetBuilder().GetSpgm();
  EXPECT_DOUBLE_EQ(window_.GetActualRBW(), 2500.0);
  EXPECT_EQ(grid.GetWindowLength(), 737);  // N = 736, H = 368, made odd
  // 1000 samples over 300 rows is 3.33, rounded down to 3. The last row is then centred on sample
  // 299 x 3 = 897, which is why the stop time below is 0.897 ms while the time range stays at the
  // full 1 ms.
  EXPECT_EQ(grid.GetTimeStep(), 3);
  EXPECT_EQ(grid.GetNumTimePoints(), 300);
  // Analysed from index -368: the first window is centred on the block's first sample.
  EXPECT_NEAR(window_.GetBuilder().GetStartTime(), 0.0, 1e-12);
  EXPECT_NEAR(window_.GetBuilder().GetStopTime(), 0.897e-3, 1e-12);
  EXPECT_DOUBLE_EQ(window_.GetDialogValues().timeRangeSec, 1e-3);
}

TEST_F(SpgmWindow, UnusableSettingsFallBack) {
  struct Case {
    const char* what;
    void (*set)(CJPlotSpgmValues&);
    void (*check)(const CJPlotSpgmValues&, const CWPlotSpgm&);
  };
  // Each case spoils one setting for a block of 4000 samples and an image of 100 x 100. An RBW of
  // 250 Hz needs a window of about 7356 points, longer than the block. A range of 99 us is 99
  // samples for 100 rows, and 5 ms is 5000 samples; both fall back to the block's 4 ms.
  const Case cases[] = {
      {"RBW at fs / n", [](CJPlotSpgmValues& v) { v.autoRBW = false; v.rbwHz = kSpgmWndwFs / 4000; },
       [](const CJPlotSpgmValues& v, const CWPlotSpgm&) { EXPECT_DOUBLE_EQ(v.rbwHz, 2500.0); }},
      {"RBW not a number", [](CJPlotSpgmValues& v) { v.autoRBW = false; v.rbwHz = std::nan(""); },
       [](const CJPlotSpgmValues& v, const CWPlotSpgm&) { EXPECT_DOUBLE_EQ(v.rbwHz, 2500.0); }},
      {"half a dB of scale", [](CJPlotSpgmValues& v) { v.powerScaleMindBm = -50.0F; v.powerScaleMaxdBm = -49.5F; },
       [](const CJPlotSpgmValues& v, const CWPlotSpgm& b) {
         // The minimum is read from the dialog values and the maximum from the builder, so the
         // fall-back has to reach both.
         EXPECT_EQ(v.powerScaleMindBm, -100.0F);
         EXPECT_EQ(b.Settings().powerScaleMaxdBm, 0.0F);
       }},
      {"time range not a number", [](CJPlotSpgmValues& v) { v.autoTimeRange = false; v.timeRangeSec = std::nan(""); },
       [](const CJPlotSpgmValues& v, const CWPlotSpgm&) { EXPECT_DOUBLE_EQ(v.timeRangeSec, 4000 / kSpgmWndwFs); }},
      {"time range under a sample a row", [](CJPlotSpgmValues& v) { v.autoTimeRange = false; v.timeRangeSec = 99e-6; },
       [](const CJPlotSpgmValues& v, const CWPlotSpgm&) { EXPECT_DOUBLE_EQ(v.timeRangeSec, 4000 / kSpgmWndwFs); }},
      {"time range over the block", [](CJPlotSpgmValues& v) { v.autoTimeRange = false; v.timeRangeSec = 5e-3; },
       [](const CJPlotSpgmValues& v, const CWPlotSpgm&) { EXPECT_DOUBLE_EQ(v.timeRangeSec, 4000 / kSpgmWndwFs); }},
      {"stop at start", [](CJPlotSpgmValues& v) { v.autoFreqLimits = false; v.startFreqHz = v.stopFreqHz = 1e3; },
       [](const CJPlotSpgmValues& v, const CWPlotSpgm&) {
         EXPECT_DOUBLE_EQ(v.startFreqHz, -kSpgmWndwFs / 2);
         EXPECT_DOUBLE_EQ(v.stopFreqHz, kSpgmWndwFs / 2);
       }},
  };
  for (const Case& c : cases) {
    CWWindowViewPort port;
    // A new window for each case, so that no setting or fall-back carries over into the next one.
    CWPlotSpgmWndw window(GetWindowTableEntry(WindowId::InputSpectrogram), port);
    window.OnClientSized(100 + CWPlotSpgmWndw::kImageMarginX, 100 + CWPlotSpgmWndw::kImageMarginY);
    CJPlotSpgmValues values = window.GetDialogValues();
    c.set(values);
    window.ApplyDialogValues(values);
    window.SetInputData(MakeSnapshot(SpgmWndwBlock(4000)));
    // The values are checked only after this call, because the block's length and rate, on which
    // most of the fall-backs depend, are not known when the settings are applied.
    window.Compute();
    // The check functions do not see the case's name, so the trace adds it to their failure
    // messages.
    SCOPED_TRACE(c.what);
    c.check(window.GetDialogValues(), window.GetBuilder());
  }
}

TEST_F(SpgmWindow, SmallSurfaceStillGivesAHundredSquareImage) {
  // The surface is below 100 pixels in both directions even before the margins come off.
  window_.OnClientSized(60, 40);
  Load(SpgmWndwBlock(1000));
  EXPECT_EQ(window_.GetBuilder().GetNumTimePoints(), 100);
  EXPECT_EQ(window_.GetBuilder().GetNumFreqPoints(), 100);
}

TEST_F(SpgmWindow, RealBlockWithBandwidthShowsItAboveTheCentre) {
  SizeImage(100, 100);
  auto block = SpgmWndwBlock(2000);
  block->SetIsComplex(false);
  block->SetBandwidth(1e6);
  block->SetCenterFreq(2e9);
  Load(std::move(block));
  // A real block has its whole bandwidth above the centre, 0 to 1 MHz, even though that passes
  // half the rate, 500 kHz. A complex block would have it split evenly around the centre.
  EXPECT_DOUBLE_EQ(window_.GetBuilder().Settings().startFreqHz, 0.0);
  EXPECT_DOUBLE_EQ(window_.GetBuilder().Settings().stopFreqHz, 1e6);
  EXPECT_DOUBLE_EQ(window_.GetBuilder().GetCenterFreq(), 2e9);
}

TEST_F(SpgmWindow, TooLargeRBWIsRefusedAndTheImageStays) {
  SizeImage(100, 100);
  Load(SpgmWndwBlock(2000));
  CJPlotSpgmValues values = window_.GetDialogValues();
  values.autoRBW = false;
  values.rbwHz = 5e6;
  window_.ApplyDialogValues(values);
  // The refusal does not come back as an exception from ApplyDialogValues but through the error
  // handler, so the test waits for it. The assertion also guards the access to reported[0].
  ASSERT_TRUE(errors_.WaitFor(1));
  const std::vector<CJError> reported = errors_.Take();
  EXPECT_EQ(reported[0].GetMessage(), CWPlotSpgmWndw::kRBWTooLargeMessage);
  // The call stack lists the innermost function first, so the refusal starts in the point
  // calculation and passes through Compute to the settings call.
  EXPECT_NE(reported[0].GetCallStack().find("CWPlotSpgmWndw::CalcInputDataPoints\nCWPlotSpgmWndw::Compute\n"
                                            "CWPlotSpgmWndw::DoSettingsDialog\n"),
            std::string::npos);
  EXPECT_TRUE(window_.GetBuilder().IsDrawn());
}

TEST_F(SpgmWindow, ToneInTheFirstHalfLightsOnlyEarlyRowsFromTheBottom) {
  SizeImage(161, 100);
  Load(SpgmWndwBlock(8000, kSpgmWndwFs / 8, 4000));
  const CWPlotSpgm& builder = window_.GetBuilder();
  const CWBitmap& bitmap = builder.GetBitmap();
  const auto table = builder.GetColorMap().GetTable();
  const auto indexAt = [&](int row, int column) {
    const std::uint32_t pixel = bitmap.GetPixels()[static_cast<std::size_t>(row * bitmap.GetWidth() + column)];
    return static_cast<int>(std::find(table.begin(), table.end(), pixel) - table.begin());
  };
  const int toneColumn = 100;  // -fs/2 + 100 x fs/160 = fs/8
  const int window = builder.GetSpgm().GetWindowLength();
  const int step = builder.GetSpgm().GetTimeStep();
  for (int row = 0; row < 100; ++row) {
    // Row r's window covers samples r step - H .. r step + H.
    const int first = row * step - window / 2;
    const int last = row * step + window / 2;
    int highest = 0;
    for (int c = 0; c < 161; ++c) highest = std::max(highest, indexAt(row, c));
    if (first >= 0 && last < 4000) {
      EXPECT_GT(highest, 0) << row;
      EXPECT_EQ(indexAt(row, toneColumn), highest) << row;
    }
    if (first >= 4000) {
      EXPECT_EQ(highest, 0) << row;
    }
  }
  // The colour bar: index 0 at its bottom, 255 at its top.
  const QImage frame = *port_.Latest().frame;
  const CJRect& bar = CWPlotSpgmWndw::kColorBarRect;
  // Takes red, green and blue from the table entry and packs them with qRgb, which sets full alpha
  // as QImage::pixel reports it; the entry's own top byte plays no part.
  const auto rgbOf = [](std::uint32_t c) { return qRgb(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)); };
  EXPECT_EQ(frame.pixel(bar.left + 7, bar.bottom - 1), rgbOf(table[0]));
  EXPECT_EQ(frame.pixel(bar.left + 7, bar.top), rgbOf(table[255]));
}

TEST_F(SpgmWindow, ReadOutGivesTheTimeAndAbsoluteFrequencyOfThePixel) {
  SizeImage(101, 101);
  auto block = SpgmWndwBlock(4000);
  block->SetCenterFreq(1e9);
  Load(std::move(block));
  const CJAltTDSpgm& grid = window_.GetBuilder().GetSpgm();
  window_.OnMouseDown(PixelOf(25, 75));
  const auto readout = window_.ToolView().readout;
  ASSERT_TRUE(readout.has_value());
  // 101 rows span 100 gaps, so row 25 is exactly a quarter of the way from the first row's time to
  // the last's. For the frequency, column 75 lies 250 kHz above the centre, and the centre is
  // added: 1000.25 MHz.
  EXPECT_DOUBLE_EQ(readout->yValue, grid.GetStartTime() + (grid.GetStopTime() - grid.GetStartTime()) * 25 / 100);
  EXPECT_DOUBLE_EQ(readout->xValue, 1e9 + grid.GetStartFreq() + (grid.GetStopFreq() - grid.GetStartFreq()) * 75 / 100);
  EXPECT_EQ(readout->xAxisType, AXIS_TYPE::Frequency);
  EXPECT_EQ(readout->yAxisType, AXIS_TYPE::Time);
  // Moving off the image to the corner of the surface takes the read-out away.
  window_.OnMouseMove(CWPoint{2, 2});
  EXPECT_FALSE(window_.ToolView().readout.has_value());
}

TEST_F(SpgmWindow, TimeZoomSetsStartAndRangeFromTheCellsAndAutoLimitsKeepsAManualRBW) {
  SizeImage(101, 101);
  Load(SpgmWndwBlock(8000));
  const CJAltTDSpgm& grid = window_.GetBuilder().GetSpgm();
  // These times are worked out before the drag, because grid refers to the window's live grid,
  // which the zoom computes anew.
  const double rowTime = (grid.GetStopTime() - grid.GetStartTime()) / 100;
  const double t20 = grid.GetStartTime() + 20 * rowTime;
  const double t60 = grid.GetStartTime() + 60 * rowTime;
  window_.RunCommand(SPGM_CMD_TIME_ZOOM_TOOL);
  // The drag runs from the later row to the earlier one, so the zoom has to sort its two ends: the
  // start must be row 20 and the range 40 rows.
  window_.OnMouseDown(PixelOf(60, 10));
  window_.OnMouseMove(PixelOf(20, 40));
  ASSERT_TRUE(window_.ToolView().dragBand.has_value());
  // The frequency extent keeps a three-pixel band at the start.
  EXPECT_EQ(window_.ToolView().dragBand->Width(), 3);
  window_.OnMouseUp(PixelOf(20, 40));
  EXPECT_FALSE(window_.GetDialogValues().autoTimeRange);
  EXPECT_NEAR(window_.GetStartTime(), t20, 1e-12);
  EXPECT_NEAR(window_.GetDialogValues().timeRangeSec, t60 - t20, 1e-12);
  EXPECT_NEAR(window_.GetBuilder().GetStartTime(), t20, 1e-12);

  // An automatic time range analyses the block from its first sample, whatever the zoom left.
  CJPlotSpgmValues values = window_.GetDialogValues();
  values.autoTimeRange = true;
  window_.ApplyDialogValues(values);
  EXPECT_NEAR(window_.GetBuilder().GetStartTime(), 0.0, 1e-12);
  // The window still remembers the zoomed start time; the automatic range merely leaves it out of
  // the analysis.
  EXPECT_NEAR(window_.GetStartTime(), t20, 1e-12);

  values.autoRBW = false;
  values.rbwHz = 5000.0;
  window_.ApplyDialogValues(values);
  // The automatic limits cover time and frequency but leave the RBW alone, so the 5000 Hz set by
  // hand must survive the command.
  window_.RunCommand(SPGM_CMD_AUTO_LIMITS);
  EXPECT_TRUE(window_.GetDialogValues().autoTimeRange);
  EXPECT_FALSE(window_.GetDialogValues().autoRBW);
  EXPECT_DOUBLE_EQ(window_.GetActualRBW(), 5000.0);
  EXPECT_NEAR(window_.GetBuilder().GetStartTime(), 0.0, 1e-12);
}

TEST_F(SpgmWindow, ClickWithoutDragFallsBackButKeepsTheClickedTime) {
  SizeImage(101, 101);
  Load(SpgmWndwBlock(8000));
  window_.RunCommand(SPGM_CMD_BOTH_ZOOM_TOOL);
  window_.OnMouseDown(PixelOf(30, 30));
  // Read before the button is released, since the release recomputes the grid and the same pixel
  // may then mean another time. The tolerance of 1.5e-6 s below is one and a half samples.
  const double clicked = window_.PixelToTimeFreq(PixelOf(30, 30)).first;
  window_.OnMouseUp(PixelOf(30, 30));
  EXPECT_NEAR(window_.GetStartTime(), clicked, 1.5e-6);
  // A click spans no time and no frequency. Both empty ranges are unusable, so they become the
  // block's 8 ms and the full -500 to 500 kHz, while the start time stays where the click was.
  EXPECT_DOUBLE_EQ(window_.GetDialogValues().timeRangeSec, 8000 / kSpgmWndwFs);
  EXPECT_DOUBLE_EQ(window_.GetDialogValues().startFreqHz, -kSpgmWndwFs / 2);
  EXPECT_DOUBLE_EQ(window_.GetDialogValues().stopFreqHz, kSpgmWndwFs / 2);
}

TEST_F(SpgmWindow, ColorMapChangeAloneRecoloursAndRebuildsTheScale) {
  SizeImage(100, 100);
  Load(SpgmWndwBlock(2000));
  // Held by value, so the old pixels remain for comparison when the window publishes its
  // recoloured frame.
  const QImage before = *port_.Latest().frame;
  CJPlotSpgmValues values = window_.GetDialogValues();
  values.colorMapType = 1;
  window_.ApplyDialogValues(values);
  EXPECT_EQ(window_.GetBuilder().GetColorMap().GetType(), 1);
  const QImage after = *port_.Latest().frame;
  const CJRect& bar = CWPlotSpgmWndw::kColorBarRect;
  EXPECT_EQ(after.pixel(bar.left + 7, bar.top), qRgb(255, 255, 255));
  EXPECT_NE(before.pixel(bar.left + 7, bar.top + 60), after.pixel(bar.left + 7, bar.top + 60));
}

TEST_F(SpgmWindow, SavedImageHasTheExportSize) {
  window_.OnClientSized(800, 600);
  Load(SpgmWndwBlock(4000));
  EXPECT_EQ(window_.GetExportWidth(), 821);
  EXPECT_EQ(window_.GetExportHeight(), 601);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "pelta_spgm_save_test.png";
  window_.SaveImage(file, CWImageFormat::Png);
  const QImage read(QString::fromStdString(file.string()));
  // The picture is already in memory once the QImage is built, so the file can go before the
  // checks.
  std::filesystem::remove(file);
  EXPECT_EQ(read.width(), 821);
  EXPECT_EQ(read.height(), 601);
}

TEST_F(SpgmWindow, SettingsKeysComeBackAndUnusableNumbersAreIgnored) {
  const TempFolder folder;
  CJAppSettings settings;
  settings.SetFileName(folder.Path() / "spgm.config");
  // The prefix is put in front of each key in the file. The window that recalls the settings below
  // is given the same one, or it would not find them.
  Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_SETTINGS_PREFIX, std::string("PlotSpgm:"));
  CJPlotSpgmValues values = window_.GetDialogValues();
  values.autoTimeRange = false;
  values.timeRangeSec = 2.5e-4;
  values.autoRBW = false;
  values.rbwHz = 3000.0;
  values.windowShape = 8;
  values.powerScaleMindBm = -80.0F;
  window_.ApplyDialogValues(values);
  settings.ResetContents();
  window_.SaveSettings(settings);
  const std::string saved = TempFolder::Read(settings.GetFileName());
  for (const char* key : {"PlotSpgm:Auto time range = 0", "PlotSpgm:Auto freq = 1", "PlotSpgm:DSP window = 8",
                          "PlotSpgm:Power scale min", "PlotSpgm:Stop freq", "PlotSpgm:RBW"}) {
    EXPECT_NE(saved.find(key), std::string::npos) << key;
  }
  // A time range that is no number keeps the window's own.
  const std::size_t line = saved.find("PlotSpgm:Time range = ");
  ASSERT_NE(line, std::string::npos);
  // end is the position of the line break, so the spliced text keeps it and only this one line
  // changes. The saved line must therefore end in a line break.
  const std::size_t end = saved.find('\n', line);
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the settings are recalled.
  std::ofstream(settings.GetFileName()) << saved.substr(0, line) << "PlotSpgm:Time range = nan" << saved.substr(end);
  // The recalling window is new, so its own time range is the default. autoTimeRange stays false
  // in the expected values, as only the number is ignored and the other keys still apply.
  values.timeRangeSec = CJPlotSpgmValues{}.timeRangeSec;

  CWWindowViewPort port;
  CWUIPlotSpgm recalled(GetWindowTableEntry(WindowId::InputSpectrogram), port);
  Send(recalled, &CWWindowCore::SetParam, SPGM_PARAM_SETTINGS_PREFIX, std::string("PlotSpgm:"));
  recalled.RecallSettings(settings);
  EXPECT_EQ(recalled.GetDialogValues(), values);
}

}  // namespace
