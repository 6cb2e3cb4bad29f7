// The "Input Persistence Spectrum" window: its computation and fall-backs, the zoom, the settings
// dialog's counting rules, its pixels and its exported picture.
#include "plots/CWPlotPersSpecWndw.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CWGetSetData.h"
#include "plots/CWUIPlotPersSpec.h"
#include "plots/CWRecordingSurface.h"
#include "plots/WindowTestSupport.h"
#include "core/CJAppSettings.h"
#include "support/CapturedErrors.h"
#include "support/TempFolder.h"

namespace {

constexpr double kPersWndwFs = 10e6;

// n samples of a complex tone of amplitude 0.1 at freqHz.
std::unique_ptr<CJCArrayTD> PersWndwBlock(int n, double freqHz = 1e6) {
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double phase = 2.0 * std::numbers::pi * freqHz * i / kPersWndwFs;
    points[static_cast<std::size_t>(i)] =
        CJComplex(static_cast<float>(0.1 * std::cos(phase)), static_cast<float>(0.1 * std::sin(phase)));
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), n, kPersWndwFs, 0.0);
  return block;
}

// window_ is built from port_ and must stay declared below it, so that the port exists first and
// is destroyed later.
class PersWindow : public ::testing::Test {
 protected:
  // A surface whose image is width x height pixels.
  void SizeImage(int width, int height) {
    window_.OnClientSized(width + CWPlotPersSpecWndw::kImageMarginX, height + CWPlotPersSpecWndw::kImageMarginY);
  }
  // A block as the controller hands it in: to the visible window, computed and drawn.
  void Load(std::unique_ptr<CJCArrayTD> block) {
    Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_VISIBLE, true);
    Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_DATA, MakeSnapshot(std::move(block)));
  }
  void Apply(void (*change)(CJPlotPersSpecValues&)) {
    // Starts from the values in force, so a change replaces just the fields it names. The change
    // is a plain function pointer, which a lambda with captures can't be turned into.
    CJPlotPersSpecValues values = window_.GetDialogValues();
    change(values);
    window_.ApplyDialogValues(values);
  }
  // The surface point of image row r (0 at the bottom) and column c.
  [[nodiscard]] CWPoint PixelOf(int row, int column) const {
    // The bottom edge lies one past the image, hence the -1: row 0 is at bottom - 1, and in an
    // image 101 high row 100 is at bottom - 101, the top row.
    const CJRect& image = window_.GetImageRect();
    return CWPoint{image.left + column, image.bottom - row - 1};
  }
  [[nodiscard]] float PersistenceAt(int row, int column) const {
    const CWPersBitmap& bitmap = window_.GetPlot().GetBitmap();
    return bitmap.GetPersistence()[static_cast<std::size_t>(row * bitmap.GetWidth() + column)];
  }

  CapturedErrors errors_;
  CWWindowViewPort port_;
  CWUIPlotPersSpec window_{GetWindowTableEntry(WindowId::InputPersistenceSpectrum), port_};
};

}  // namespace

TEST_F(PersWindow, SpectraPerBlockAndFallBacks) {
  SizeImage(201, 101);
  Load(PersWndwBlock(20000));
  EXPECT_EQ(window_.GetNumSpectraAdded(), 16);
  EXPECT_DOUBLE_EQ(window_.GetActualRBW(), kPersWndwFs / 400.0);
  EXPECT_DOUBLE_EQ(window_.GetDialogValues().rbwHz, kPersWndwFs / 400.0);
  EXPECT_DOUBLE_EQ(window_.GetPlot().GetStartFreq(), -kPersWndwFs / 2);

  // Shorter than the window plus 16 samples: one spectrum per hop of one sample.
  Load(PersWndwBlock(920));
  // Nine positions one sample apart in 920 samples mean a window of 912 samples (920 - 912 + 1 =
  // 9), and 920 is below the limit of 912 + 16 = 928.
  EXPECT_EQ(window_.GetNumSpectraAdded(), 9);

  struct Case {
    const char* what;
    void (*change)(CJPlotPersSpecValues&);
    void (*check)(const CWPlotPersSpecWndw&);
  };
  // Each case hands in a value the window can't use and checks what it falls back to. The
  // automatic switch goes off along with the RBW and the frequency limits, so that the manual
  // value is the one that counts.
  const Case cases[] = {
      {"RBW 0",
       [](CJPlotPersSpecValues& v) {
         v.autoRBW = false;
         v.rbwHz = 0.0;
       },
       [](const CWPlotPersSpecWndw& w) { EXPECT_TRUE(w.GetDialogValues().autoRBW); }},
      {"RBW NaN",
       [](CJPlotPersSpecValues& v) {
         v.autoRBW = false;
         // A NaN compares false with every number, so a plain test for zero or less would let it
         // through; it needs a check of its own.
         v.rbwHz = std::numeric_limits<double>::quiet_NaN();
       },
       // Not a number is no change: the last RBW stays.
       [](const CWPlotPersSpecWndw& w) { EXPECT_DOUBLE_EQ(w.GetActualRBW(), kPersWndwFs / 400.0); }},
      {"stop not above start",
       [](CJPlotPersSpecValues& v) {
         v.autoFreqLimits = false;
         v.startFreqHz = 1e6;
         v.stopFreqHz = 1e6;
       },
       [](const CWPlotPersSpecWndw& w) {
         EXPECT_DOUBLE_EQ(w.GetPlot().GetStartFreq(), -kPersWndwFs / 2);
         EXPECT_DOUBLE_EQ(w.GetPlot().GetStopFreq(), kPersWndwFs / 2);
       }},
      {"no spectra per input", [](CJPlotPersSpecValues& v) { v.numSpectra = 0; },
       [](const CWPlotPersSpecWndw& w) { EXPECT_EQ(w.GetNumSpectraAdded(), 1); }},
      {"narrow power scale",
       [](CJPlotPersSpecValues& v) {
         v.powerScaleMindBm = -50.0F;
         v.powerScaleMaxdBm = -49.5F;
       },
       [](const CWPlotPersSpecWndw& w) {
         EXPECT_EQ(w.GetPlot().GetPowerMin(), -100.0F);
         EXPECT_EQ(w.GetPlot().GetPowerMax(), 0.0F);
       }},
  };
  Load(PersWndwBlock(20000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Apply(c.change);
    c.check(window_);
    // Back to the defaults, so that no case inherits the switches or limits of the one before.
    window_.ApplyDialogValues(CJPlotPersSpecValues{});
  }
  // The fall-backs are silent: none of them may report an error.
  EXPECT_TRUE(errors_.Take().empty());
}

TEST_F(PersWindow, VerticalZoomRoundsOutwardAndResets) {
  SizeImage(201, 101);  // rows 1 dB apart over -100 ... 0 dBm
  struct Case {
    int startRow;
    CWPoint (*end)(const CJRect& image);
    float minimumdBm, maximumdBm;
  };
  // Rows 5 and 80 are -95 and -20 dBm; the limits move out to -96 and -16, ten steps of 8 dB. Rows
  // 90 and 0 are -10 and -100 dBm and give ten steps of 10 dB, from -110 to -10. The last two
  // drags run downwards, so the lower limit has to come from the lower power and not from where
  // the button went down. The end is a function because the image rectangle is asked of the window
  // later.
  const Case cases[] = {
      {5, [](const CJRect& image) { return CWPoint{image.left + 3, image.bottom - 81}; }, -96.0F, -16.0F},
      {90, [](const CJRect& image) { return CWPoint{image.left + 3, image.bottom - 1}; }, -110.0F, -10.0F},
      // Released below the image: its bottom row.
      {90, [](const CJRect& image) { return CWPoint{image.left + 3, image.bottom + 20}; }, -110.0F, -10.0F},
  };
  for (const Case& c : cases) {
    // A zoom changes the power scale, so without the defaults the next start row would no longer
    // stand for -100 dBm plus 1 dB a row.
    window_.ApplyDialogValues(CJPlotPersSpecValues{});
    Load(PersWndwBlock(20000));
    window_.RunCommand(PERS_CMD_VERT_ZOOM_TOOL);
    window_.OnMouseDown(PixelOf(c.startRow, 3));
    ASSERT_TRUE(window_.ToolView().dragBand.has_value());
    const CWPoint end = c.end(window_.GetImageRect());
    window_.OnMouseMove(end);
    window_.OnMouseUp(end);
    EXPECT_FALSE(window_.ToolView().dragBand.has_value());
    EXPECT_EQ(window_.GetDialogValues().powerScaleMindBm, c.minimumdBm) << c.startRow;
    EXPECT_EQ(window_.GetDialogValues().powerScaleMaxdBm, c.maximumdBm) << c.startRow;
    // Reset, then the stored block once: every hit pixel holds a single trace's hit.
    float highest = 0.0F;
    // Sixteen spectra at up to 1.7 a hit give 27.2 in one pixel; the 0.01 leaves room for float
    // rounding. Hits kept from before the zoom would come on top of that.
    for (float p : window_.GetPlot().GetBitmap().GetPersistence()) highest = std::max(highest, p);
    EXPECT_LT(highest, 16 * 1.7F + 0.01F);
  }
}

TEST_F(PersWindow, DialogCountsChangesAsItShould) {
  SizeImage(201, 101);
  Load(PersWndwBlock(20000));
  const CWPersBitmap& bitmap = window_.GetPlot().GetBitmap();
  const auto total = [&bitmap] {
    double sum = 0.0;
    for (float p : bitmap.GetPersistence()) sum += p;
    return sum;
  };
  const double once = total();
  ASSERT_GT(once, 0.0);

  // Another persistence type leaves the axes alone, so nothing is cleared: the stored block is
  // added once more and the sum rises.
  Apply([](CJPlotPersSpecValues& v) { v.persistenceType = 3; });
  EXPECT_EQ(bitmap.GetPersistenceType(), 3);
  EXPECT_GT(total(), once);  // added to the kept persistence

  window_.ResetPersistence();
  Load(PersWndwBlock(20000));
  const double single = total();
  // A change of 0.005 dB is too small to count, yet applying the dialog still adds the stored
  // block again.
  Apply([](CJPlotPersSpecValues& v) { v.powerScaleMaxdBm += 0.005F; });
  EXPECT_GT(total(), single);
  EXPECT_EQ(window_.GetDialogValues().powerScaleMaxdBm, 0.0F);  // within 0.01 dB: not taken

  // A new limit moves the powers to other rows, where old hits would stand in the wrong place; so
  // the window clears them before it adds the block.
  Apply([](CJPlotPersSpecValues& v) { v.powerScaleMaxdBm += 1.0F; });
  EXPECT_EQ(window_.GetDialogValues().powerScaleMaxdBm, 1.0F);
  // Reset first, then one block: no more than one block's hits per pixel.
  float highest = 0.0F;
  for (float p : bitmap.GetPersistence()) highest = std::max(highest, p);
  EXPECT_LT(highest, 16 * 1.7F + 0.01F);
}

TEST_F(PersWindow, ToneLightsItsColumnAtItsPowerAndTheReadOutAgrees) {
  SizeImage(801, 201);
  auto block = PersWndwBlock(40000, 1e6);
  block->SetCenterFreq(2.4e9);
  Load(std::move(block));
  const CWPlotPersSpec& plot = window_.GetPlot();
  ASSERT_TRUE(plot.IsDrawn());
  const CWPersBitmap& bitmap = plot.GetBitmap();
  const int column = 480;  // -5 MHz + 480 x 12.5 kHz = +1 MHz
  // Amplitude 0.1 is 20 log10(0.1) + 10 = -10 dBm; its row over -100 ... 0 dBm in 201 rows is
  // 90 x 2 + 0.5, halves to even.
  const int row = static_cast<int>(std::nearbyint((-10.0F + 100.0F) * (200.0F / 100.0F) + 0.5F));
  // The trace can mark several rows of one column, so the scan runs upwards and keeps the last.
  // The expected row is 180, not 181, because 180.5 goes to the even neighbour.
  int highestMarked = -1;
  for (int r = 0; r < bitmap.GetHeight(); ++r) {
    if (bitmap.GetTraceMask()[static_cast<std::size_t>(r * bitmap.GetWidth() + column)] != 0) highestMarked = r;
  }
  EXPECT_EQ(highestMarked, row);
  EXPECT_EQ(bitmap.GetImage().GetPixels()[static_cast<std::size_t>(row * bitmap.GetWidth() + column)],
            CWPersBitmap::kOverlayColor);

  struct Case {
    int row, column;
    float powerdBm;
    double freqHz;
  };
  // Columns are 12.5 kHz and rows 0.5 dB apart, so row 100, column 400 is -100 + 50 = -50 dBm at
  // -5 + 5 = 0 MHz. The frequency is relative to the centre: the block's 2.4 GHz does not enter.
  for (const Case c : {Case{0, 0, -100.0F, -5e6}, Case{200, 800, 0.0F, 5e6}, Case{100, 400, -50.0F, 0.0}}) {
    const CWPersSpecValue value = window_.PixelToValue(PixelOf(c.row, c.column));
    EXPECT_FLOAT_EQ(value.powerdBm, c.powerdBm) << c.row;
    EXPECT_DOUBLE_EQ(value.freqHz, c.freqHz) << c.column;
  }
  // A point in the margin gives zeros, which are also a valid reading, so the result alone doesn't
  // tell a caller that it missed the image.
  const CWPersSpecValue outside = window_.PixelToValue(CWPoint{2, 2});
  EXPECT_EQ(outside.powerdBm, 0.0F);
  EXPECT_EQ(outside.freqHz, 0.0);

  // The read-out gives the place under the mouse, -50 dBm, and not the height of the trace in that
  // column. Unlike PixelToValue it adds the centre frequency, and it lasts just while the button
  // is down.
  window_.OnMouseDown(PixelOf(100, 480));
  const auto readout = window_.ToolView().readout;
  ASSERT_TRUE(readout.has_value());
  EXPECT_DOUBLE_EQ(readout->xValue, 2.4e9 + 1e6);
  EXPECT_FLOAT_EQ(static_cast<float>(readout->yValue), -50.0F);
  EXPECT_EQ(readout->yAxisType, AXIS_TYPE::MagnitudedBm);
  window_.OnMouseUp(PixelOf(100, 480));
  EXPECT_FALSE(window_.ToolView().readout.has_value());
}

TEST_F(PersWindow, ResetKeepsAxesAndSavedImageHasTheExportSize) {
  window_.OnClientSized(800, 600);
  Load(PersWndwBlock(20000));
  window_.RunCommand(PERS_CMD_RESET_PERSISTENCE);
  EXPECT_FALSE(window_.GetPlot().IsDrawn());
  EXPECT_TRUE(window_.HasData());
  EXPECT_EQ(window_.GetExportWidth(), 821);
  EXPECT_EQ(window_.GetExportHeight(), 601);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "pelta_pers_save_test.png";
  window_.SaveImage(file, CWImageFormat::Png);
  // QImage reads the file in its constructor, so the file can go before the checks. A failed read
  // leaves a null image of width 0, which the checks catch.
  const QImage read(QString::fromStdString(file.string()));
  std::filesystem::remove(file);
  EXPECT_EQ(read.width(), 821);
  EXPECT_EQ(read.height(), 601);
}

TEST_F(PersWindow, SettingsKeysComeBack) {
  const TempFolder folder;
  CJAppSettings settings;
  settings.SetFileName(folder.Path() / "pers.config");
  // The prefix goes in front of the keys and must be set before saving; the second window needs
  // the same one to find the values again.
  Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_SETTINGS_PREFIX, std::string("PlotPersSpec:"));
  CJPlotPersSpecValues values = window_.GetDialogValues();
  values.autoFreqLimits = false;
  values.startFreqHz = -2e6;
  values.stopFreqHz = 3e6;
  values.numSpectra = 8;
  values.persistenceType = 3;
  values.overlayTrace = false;
  values.powerScaleMindBm = -80.0F;
  window_.ApplyDialogValues(values);
  settings.ResetContents();
  window_.SaveSettings(settings);
  const std::string saved = TempFolder::Read(settings.GetFileName());
  for (const char* key : {"PlotPersSpec:Overlay spectrum = 0", "PlotPersSpec:Auto freq limits = 0",
                          "PlotPersSpec:Auto RBW = 1", "PlotPersSpec:Num spectra = 8", "PlotPersSpec:Power scale min",
                          "PlotPersSpec:Power scale max", "PlotPersSpec:RBW", "PlotPersSpec:Freq min",
                          "PlotPersSpec:Freq max", "PlotPersSpec:Persistence type = 3"}) {
    EXPECT_NE(saved.find(key), std::string::npos) << key;
  }
  // A second window that has had no block and no size: where its values differ from the defaults,
  // they can come only from the settings.
  CWWindowViewPort port;
  CWUIPlotPersSpec recalled(GetWindowTableEntry(WindowId::InputPersistenceSpectrum), port);
  Send(recalled, &CWWindowCore::SetParam, SPGM_PARAM_SETTINGS_PREFIX, std::string("PlotPersSpec:"));
  recalled.RecallSettings(settings);
  EXPECT_EQ(recalled.GetDialogValues(), values);
}

// With automatic limits the dialog and the saved keys hold the limits the image spans, not the
// manual ones of before.
TEST_F(PersWindow, AutomaticLimitsReadBackAsTheImageSpansThem) {
  const TempFolder folder;
  CJAppSettings settings;
  settings.SetFileName(folder.Path() / "pers.config");
  Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_SETTINGS_PREFIX, std::string("PlotPersSpec:"));
  SizeImage(201, 101);
  Load(PersWndwBlock(20000));
  ASSERT_TRUE(window_.GetDialogValues().autoFreqLimits);
  EXPECT_DOUBLE_EQ(window_.GetPlot().GetStartFreq(), -kPersWndwFs / 2);
  EXPECT_DOUBLE_EQ(window_.GetPlot().GetStopFreq(), kPersWndwFs / 2);
  EXPECT_DOUBLE_EQ(window_.GetDialogValues().startFreqHz, window_.GetPlot().GetStartFreq());
  EXPECT_DOUBLE_EQ(window_.GetDialogValues().stopFreqHz, window_.GetPlot().GetStopFreq());

  settings.ResetContents();
  window_.SaveSettings(settings);
  const std::string saved = TempFolder::Read(settings.GetFileName());
  // Reads the number that follows the key; the 3 is the length of the equals sign with its two
  // blanks, and stod stops at the first character that is no part of the number. A missing key
  // gives NaN, which equals nothing, so the comparison fails.
  const auto savedValue = [&saved](const std::string& key) {
    const std::size_t at = saved.find(key + " = ");
    return at == std::string::npos ? std::numeric_limits<double>::quiet_NaN()
                                   : std::stod(saved.substr(at + key.size() + 3));
  };
  EXPECT_DOUBLE_EQ(savedValue("PlotPersSpec:Freq min"), -kPersWndwFs / 2);
  EXPECT_DOUBLE_EQ(savedValue("PlotPersSpec:Freq max"), kPersWndwFs / 2);
}

TEST_F(PersWindow, PowerLabelsAreRoundValuesAndTextsNameRBWAndSpan) {
  SizeImage(201, 101);
  Load(PersWndwBlock(20000));
  CWRecordingSurface surface;
  window_.DrawAll(surface);
  std::vector<std::string> texts;
  for (const CWDrawCall& call : surface.Calls()) {
    if (const auto* text = std::get_if<CWRecordedText>(&call)) texts.push_back(text->text);
  }
  for (const char* expected : {"-100", "-50", "0", "Magnitude (dBm)", "RBW", "Span"}) {
    // std::find compares whole strings, so RBW and Span have to be drawn as texts of their own,
    // apart from their values.
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
}
