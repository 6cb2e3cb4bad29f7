// The waveform window's core: its six plot types on a fixed block, the memory traces, the marker on
// the sample grid, the popup menu and the IQ data save.
#include "plots/CWPlotCTDWndw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJIQBinFile.h"
#include "plots/WindowTestSupport.h"
#include "support/ErrorExpectations.h"
#include "support/HeapBytesInUse.h"
#include "support/TempFolder.h"

namespace {

// Eight samples a quarter second apart from 1 s on (binary-exact times for the rounding cases).
const std::vector<CJComplex> kWaveformPoints{{0.5F, -0.25F}, {0.0F, 0.8F},  {-0.7F, 0.1F}, {0.25F, 0.25F},
                                             {-0.1F, -0.6F}, {0.3F, 0.0F},  {0.05F, 0.4F}, {-0.2F, -0.2F}};
constexpr double kWaveformOriginSec = 1.0;
constexpr double kWaveformRateHz = 4.0;

CJSnapshot<CJCArrayTD> WaveformBlock(const std::vector<CJComplex>& points = kWaveformPoints) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), static_cast<int>(points.size()));
  block->SetSampleRate(kWaveformRateHz);
  block->SetTimeOrigin(kWaveformOriginSec);
  block->SetCenterFreq(2.4e9);
  return MakeSnapshot(std::move(block));
}

double YValue(const CWPlotDataset& dataset, int i) {
  return dataset.VisitValues([i](auto, auto y) { return static_cast<double>(y[static_cast<std::size_t>(i)]); });
}
double XValue(const CWPlotDataset& dataset, int i) {
  return dataset.VisitValues([i](auto x, auto) { return static_cast<double>(x[static_cast<std::size_t>(i)]); });
}

class WaveformWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Start();
    window_.SetData(WaveformBlock());
    window_.DrawPlot();
  }
  void Choose(int command) { window_.RunCommand(command); }
  // The plot-type items shown checked.
  [[nodiscard]] std::vector<int> Checked() const {
    std::vector<int> types;
    for (const int id : port_.Latest().checkedCommands) {
      if (id >= WAVEFORM_CMD_LOG_MAG && id <= WAVEFORM_CMD_I_AND_Q) types.push_back(id);
    }
    return types;
  }

  CWWindowViewPort port_;
  CWPlotCTDWndw window_{GetWindowTableEntry(WindowId::InputWaveform), port_};
};

TEST_F(WaveformWindow, EachPlotTypeGivesItsAxesDatasetsAndLegend) {
  struct Case {
    int command;
    bool iqNaming;
    AXIS_TYPE x;
    AXIS_TYPE y;
    int datasets;
    std::optional<std::string> label1;
    std::optional<std::string> label2;
    double firstY;  // dataset 1 at sample 1 (0 + 0.8j)
  };
  const double dBmOf08 = 20.0 * std::log10(0.8) + 10.0;  // |x|^2 / 100 W in dBm
  const Case cases[] = {
      {WAVEFORM_CMD_LOG_MAG, true, AXIS_TYPE::Time, AXIS_TYPE::MagnitudedBm, 1, {}, {}, dBmOf08},
      {WAVEFORM_CMD_PHASE, true, AXIS_TYPE::Time, AXIS_TYPE::Phase, 1, {}, {}, 90.0},
      {WAVEFORM_CMD_UNWRAPPED_PHASE, true, AXIS_TYPE::Time, AXIS_TYPE::Phase, 1, {}, {}, 90.0},
      {WAVEFORM_CMD_FREQUENCY, true, AXIS_TYPE::Time, AXIS_TYPE::Frequency, 1, {}, {}, std::nan("")},
      {WAVEFORM_CMD_Q_VS_I, true, AXIS_TYPE::I, AXIS_TYPE::Q, 1, {}, {}, 0.8},
      {WAVEFORM_CMD_I_AND_Q, true, AXIS_TYPE::Time, AXIS_TYPE::Amplitude, 2, "I", "Q", 0.0},
      {WAVEFORM_CMD_Q_VS_I, false, AXIS_TYPE::Real, AXIS_TYPE::Imaginary, 1, {}, {}, 0.8},
      {WAVEFORM_CMD_I_AND_Q, false, AXIS_TYPE::Time, AXIS_TYPE::Amplitude, 2, "Real", "Imaginary", 0.0},
      {WAVEFORM_CMD_LOG_MAG, false, AXIS_TYPE::Time, AXIS_TYPE::MagnitudedBm, 1, {}, {}, dBmOf08},
  };
  for (const Case& c : cases) {
    window_.SetIQNaming(c.iqNaming);
    Choose(c.command);
    // A naming change shows at the next drawing.
    window_.DrawPlot();
    EXPECT_EQ(window_.xAxisType, c.x) << c.command;
    EXPECT_EQ(window_.yAxisType, c.y) << c.command;
    EXPECT_FALSE(window_.logX || window_.logY) << c.command;
    EXPECT_EQ(window_.numDatasets, c.datasets) << c.command;
    EXPECT_EQ(window_.legendOn, c.datasets == 2) << c.command;
    EXPECT_EQ(window_.GetDatasetLabel(1), c.label1) << c.command;
    EXPECT_EQ(window_.GetDatasetLabel(2), c.label2) << c.command;
    EXPECT_EQ(Checked(), std::vector<int>{c.command}) << c.command;
    const CWPlotDataset& first = window_.GetDataset(1);
    ASSERT_EQ(first.GetNumPoints(), 8) << c.command;
    if (!std::isnan(c.firstY)) {
      EXPECT_NEAR(YValue(first, 1), c.firstY, 1e-4) << c.command;
    }
    if (c.x == AXIS_TYPE::Time) {
      EXPECT_EQ(first.GetXPrecision(), CWPlotDataset::Precision::Double) << c.command;
      EXPECT_EQ(XValue(first, 3), kWaveformOriginSec + 3.0 / kWaveformRateHz) << c.command;
    } else {
      EXPECT_EQ(XValue(first, 2), -0.7F) << c.command;
    }
    if (c.datasets == 2) {
      EXPECT_EQ(YValue(window_.GetDataset(2), 1), 0.8F) << c.command;
    }
  }
  // The instantaneous frequency: the phase steps from -26.57 to 90 degrees between samples 0 and 1.
  Choose(WAVEFORM_CMD_FREQUENCY);
  const double stepDeg = 90.0 - std::atan2(-0.25, 0.5) * 180.0 / std::numbers::pi;
  EXPECT_NEAR(YValue(window_.GetDataset(1), 0), stepDeg / 360.0 * kWaveformRateHz, 1e-3);

  // The next block's times follow its own origin and rate.
  auto later = std::make_unique<CJCArrayTD>();
  later->Set(kWaveformPoints.data(), 8, 8.0, 3.0);
  window_.SetData(MakeSnapshot(std::move(later)));
  window_.DrawPlot();
  EXPECT_EQ(XValue(window_.GetDataset(1), 4), 3.5);
}

TEST_F(WaveformWindow, MenuNamesTheTypesAndPutsTheSaveAheadOfFormattedData) {
  const auto texts = [&] {
    std::vector<std::string> all;
    for (const CWMenuItem& item : *port_.Latest().menu) all.push_back(item.text);
    return all;
  };
  const std::vector<std::string> realNames{"Save IQ Data...", "", "Log Mag vs Time", "Phase vs Time",
                                           "Unwrapped Phase vs Time", "Deriv Unwrapped Phase vs Time",
                                           "Imaginary vs Real", "Real && Imaginary vs Time"};
  const std::vector<CWMenuItem> menu = *port_.Latest().menu;
  const auto save = std::ranges::find(menu, static_cast<int>(WAVEFORM_CMD_SAVE_IQ_DATA), &CWMenuItem::id);
  const auto formatted = std::ranges::find(menu, static_cast<int>(PLOT_CMD_SAVE_FORMATTED_DATA), &CWMenuItem::id);
  ASSERT_NE(save, menu.end());
  // With the tool window's items present, the save item stands right ahead of "Save Formatted Data...".
  if (formatted != menu.end()) {
    EXPECT_EQ(save + 1, formatted);
  } else {
    EXPECT_EQ(texts(), realNames);
  }
  window_.SetIQNaming(true);
  const std::vector<std::string> named = texts();
  EXPECT_EQ(named[named.size() - 2], "Q vs I");
  EXPECT_EQ(named.back(), "I && Q vs Time");
  EXPECT_EQ(window_.GetSaveItem().defaultFileName, "IQ data.iqbin");
  EXPECT_TRUE(window_.GetSaveItem().renameByFilter);
}

TEST_F(WaveformWindow, ATypeChangeSwitchesMemoriesOffAndTheCheckedTypeDoesNothing) {
  window_.autoScaleY = false;
  window_.HandleCommand(PLOT_CMD_SAVE_TO_MEMORY_1);
  window_.HandleCommand(PLOT_CMD_SAVE_TO_MEMORY_2);
  const CJSnapshot<QImage> before = port_.Latest().frame;
  Choose(WAVEFORM_CMD_LOG_MAG);
  EXPECT_EQ(port_.Latest().frame, before);
  EXPECT_TRUE(window_.memoryOn[0] && window_.memoryOn[1]);
  EXPECT_FALSE(window_.autoScaleY);

  Choose(WAVEFORM_CMD_PHASE);
  EXPECT_NE(port_.Latest().frame, before);
  EXPECT_FALSE(window_.memoryOn[0] || window_.memoryOn[1]);
  EXPECT_TRUE(window_.autoScaleY);

  // A recalled type is stored and checked, not drawn; one the window lacks is ignored.
  window_.HandleCommand(PLOT_CMD_SAVE_TO_MEMORY_1);
  const CJSnapshot<QImage> drawn = port_.Latest().frame;
  window_.SetPlotType(WAVEFORM_PLOT_I_AND_Q);
  EXPECT_EQ(window_.GetPlotType(), WAVEFORM_PLOT_I_AND_Q);
  EXPECT_FALSE(window_.memoryOn[0]);
  EXPECT_EQ(port_.Latest().frame, drawn);
  EXPECT_EQ(Checked(), std::vector<int>{WAVEFORM_CMD_I_AND_Q});
  window_.SetPlotType(6);
  window_.SetPlotType(-1);
  EXPECT_EQ(window_.GetPlotType(), WAVEFORM_PLOT_I_AND_Q);
}

TEST_F(WaveformWindow, InIAndQBothMemoriesBelongToTheFirstSave) {
  Choose(WAVEFORM_CMD_I_AND_Q);
  window_.HandleCommand(PLOT_CMD_SAVE_TO_MEMORY_2);
  EXPECT_FALSE(window_.memoryOn[1]);
  EXPECT_TRUE(window_.GetMemoryTrace(2).IsEmpty());
  window_.HandleCommand(PLOT_CMD_SAVE_TO_MEMORY_1);
  EXPECT_TRUE(window_.memoryOn[0] && window_.memoryOn[1]);
  EXPECT_EQ(YValue(window_.GetMemoryTrace(1), 2), -0.7F);
  EXPECT_EQ(YValue(window_.GetMemoryTrace(2), 2), 0.1F);
}

// A block without points is a receiver that processed nothing: the window shows no block, not the last.
TEST_F(WaveformWindow, AnEmptyBlockOrAClearedPlotEmptiesTheWindowAndSavesNothing) {
  TempFolder folder;
  const std::string name = (folder.Path() / "a.iqbin").string();
  ASSERT_EQ(window_.GetDataset(1).GetNumPoints(), 8);
  window_.SetData(WaveformBlock({}));
  EXPECT_FALSE(window_.HoldsBlock());
  window_.DrawPlot();
  EXPECT_FALSE(window_.hasData);
  EXPECT_EQ(window_.GetDataset(1).GetNumPoints(), 0);
  window_.SaveIQDataToFile(name);
  EXPECT_FALSE(std::filesystem::exists(name));

  window_.SetData(WaveformBlock());
  window_.ClearPlot();
  EXPECT_FALSE(window_.hasData);
  window_.DrawPlot();
  EXPECT_FALSE(window_.hasData);
  window_.SaveIQDataToFile(name);
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(WaveformWindow, TheWholeBlockIsSavedAndOtherNamesAreRefused) {
  TempFolder folder;
  const std::string name = (folder.Path() / "a.iqbin").string();
  // Zoomed in, the whole block is still written.
  window_.autoScaleX = false;
  window_.xMin = 1.5;
  window_.xMax = 1.75;
  window_.SaveIQDataToFile(name);
  CJIQBinFile file;
  file.SetFileName(name);
  CJDataFileInfo info;
  file.GetFileInfo(info);
  CJCArrayTD read;
  file.ReadFromFile(false, 0, 0, read);
  ASSERT_EQ(read.GetNumPoints(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(read.GetData()[i], kWaveformPoints[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(read.GetTimeOrigin(), kWaveformOriginSec);
  EXPECT_EQ(read.GetCenterFreq(), 2.4e9);

  const std::string dat = (folder.Path() / "a.dat").string();
  const CJError error = CatchCJError([&] { window_.SaveIQDataToFile(dat); });
  EXPECT_EQ(error.GetMessage(), "Unsupported file type. Use .iqbin, .iqtxt, .wvd, .wvh, .wv or .txt.");
  EXPECT_EQ(error.GetCallStack(), "CJIQDataFileWriter::Write\nCWPlotCTDWndw::SaveIQDataToFile\n");
  // Chosen in the dialog, the refusal is reported.
  const ReportedErrorsScope reported;
  window_.SaveChosenFile(dat);
  const std::vector<CJError> errors = reported.errors->WaitFor(1);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].GetMessage(), error.GetMessage());
  EXPECT_FALSE(std::filesystem::exists(dat));
}

// ---- Marker -----------------------------------------------------------------------------------------

TEST_F(WaveformWindow, TheMarkerSnapsToTheNearestSampleAndIsOffOutside) {
  struct Case {
    double x;
    std::optional<int> index;  // none: the marker goes off
  };
  // Sample i lies at 1 + i / 4 s; halves go away from zero.
  const Case cases[] = {{1.0, 0},    {1.125, 1}, {1.12, 0},   {1.625, 3}, {0.9, 0},
                        {0.875, {}}, {2.74, 7},  {2.875, {}}, {-5.0, {}}, {std::nan(""), {}}};
  for (const Case& c : cases) {
    window_.markerOn = true;
    window_.markerX = c.x;
    window_.DrawPlot();
    ASSERT_EQ(window_.markerOn, c.index.has_value()) << c.x;
    if (!c.index) continue;
    EXPECT_EQ(window_.markerX, kWaveformOriginSec + *c.index / kWaveformRateHz) << c.x;
    EXPECT_EQ(window_.markerY, YValue(window_.GetDataset(1), *c.index)) << c.x;
    EXPECT_FALSE(window_.markerComplex) << c.x;
  }
}

TEST_F(WaveformWindow, ArrowKeysStepOneSampleAndStopAtTheEnds) {
  window_.markerOn = true;
  window_.markerX = 1.25;  // sample 1
  window_.DrawPlot();
  struct Step {
    CWPlotKey key;
    int index;
  };
  const Step steps[] = {{CWPlotKey::LeftArrow, 0}, {CWPlotKey::LeftArrow, 0}, {CWPlotKey::Other, 0}, {CWPlotKey::RightArrow, 1}};
  for (const Step& s : steps) {
    window_.OnKeyDown(s.key);
    EXPECT_TRUE(window_.markerOn);
    EXPECT_EQ(window_.markerX, kWaveformOriginSec + s.index / kWaveformRateHz);
  }
  window_.markerX = 2.75;
  for (int i = 0; i < 2; ++i) window_.OnKeyDown(CWPlotKey::RightArrow);
  EXPECT_TRUE(window_.markerOn);
  EXPECT_EQ(window_.markerX, kWaveformOriginSec + 7 / kWaveformRateHz);
  EXPECT_NEAR(window_.markerY, 10.0 * std::log10(0.08 / 100.0) + 30.0, 1e-4);
  // Off, the marker ignores keys; "Marker On/Off" switches it on where the data is.
  window_.HandleCommand(PLOT_CMD_MARKER_ON_OFF);
  EXPECT_FALSE(window_.IsCommandChecked(PLOT_CMD_MARKER_ON_OFF));
  window_.OnKeyDown(CWPlotKey::LeftArrow);
  EXPECT_EQ(window_.markerX, kWaveformOriginSec + 7 / kWaveformRateHz);
  window_.markerX = 1.3;
  window_.HandleCommand(PLOT_CMD_MARKER_ON_OFF);
  EXPECT_TRUE(window_.IsCommandChecked(PLOT_CMD_MARKER_ON_OFF));
  EXPECT_EQ(window_.markerX, 1.25);
}

TEST_F(WaveformWindow, QVsICannotHoldTheMarkerAndIAndQReadsOutTheSample) {
  window_.markerOn = true;
  window_.markerX = 1.5;
  Choose(WAVEFORM_CMD_Q_VS_I);
  EXPECT_FALSE(window_.markerOn);

  window_.markerOn = true;
  window_.markerX = 1.5;  // sample 2
  Choose(WAVEFORM_CMD_I_AND_Q);
  ASSERT_TRUE(window_.markerOn);
  EXPECT_TRUE(window_.markerComplex);
  EXPECT_EQ(window_.markerReal, -0.7F);
  EXPECT_EQ(window_.markerImag, 0.1F);
  EXPECT_EQ(window_.markerY, -0.7F);
  window_.OnKeyDown(CWPlotKey::RightArrow);
  EXPECT_EQ(window_.markerReal, 0.25F);
  EXPECT_EQ(window_.markerImag, 0.25F);
  EXPECT_EQ(window_.MarkerLines()[1], "(2.500e-01, j2.500e-01)");
  EXPECT_TRUE(window_.IsCommandServed(PLOT_CMD_PLACE_MARKER));
}

TEST_F(WaveformWindow, ALongBlockKeepsEverySampleForTheMarkerAndEachNewBlocksValues) {
  // 100000 samples put hundreds in each pixel column; the drawing thins them, the datasets do not.
  constexpr int kCount = 100000;
  constexpr int kSpike = 54321;
  const auto longBlock = [](float level) {
    std::vector<CJComplex> points(kCount, CJComplex(level, -level));
    points[kSpike] = CJComplex(0.9F, 0.4F);
    return WaveformBlock(points);
  };
  window_.OnClientSized(500, 300);
  Choose(WAVEFORM_CMD_I_AND_Q);
  for (const float level : {0.01F, 0.02F}) {
    window_.SetData(longBlock(level));
    window_.markerOn = true;
    window_.markerX = kWaveformOriginSec + kSpike / kWaveformRateHz;
    window_.DrawPlot();
    ASSERT_TRUE(window_.markerOn);
    EXPECT_EQ(window_.markerReal, 0.9F);
    EXPECT_EQ(window_.markerImag, 0.4F);
    window_.OnKeyDown(CWPlotKey::RightArrow);
    EXPECT_EQ(window_.markerReal, level);
    EXPECT_EQ(window_.markerImag, -level);
    for (const int k : {1, 2}) {
      ASSERT_EQ(window_.GetDataset(k).GetNumPoints(), kCount);
      EXPECT_EQ(XValue(window_.GetDataset(k), kCount - 1), kWaveformOriginSec + (kCount - 1) / kWaveformRateHz);
    }
  }
  Choose(WAVEFORM_CMD_LOG_MAG);
  window_.markerOn = true;
  window_.markerX = kWaveformOriginSec + kSpike / kWaveformRateHz;
  window_.DrawPlot();
  EXPECT_NEAR(window_.markerY, 10.0 * std::log10((0.81 + 0.16) / 100.0) + 30.0, 1e-4);
  // A shorter block brings its own times and values.
  window_.SetData(WaveformBlock());
  window_.DrawPlot();
  EXPECT_EQ(window_.GetDataset(1).GetNumPoints(), static_cast<int>(kWaveformPoints.size()));
  EXPECT_EQ(XValue(window_.GetDataset(1), 7), kWaveformOriginSec + 7 / kWaveformRateHz);
  EXPECT_NEAR(YValue(window_.GetDataset(1), 0), 10.0 * std::log10((0.25 + 0.0625) / 100.0) + 30.0, 1e-4);
}

TEST_F(WaveformWindow, HoldsOneCopyOfTheBlockItDraws) {
  // Beside the block it was sent the window holds at most one copy of it in what it draws, in every
  // plot type: the sample times are no array of their own, and each value is written once. A shorter
  // block after a long one (the end of a capture, another receiver's output) keeps nothing of the
  // long one's values, and a cleared window keeps none at all.
  constexpr int kCount = 1 << 19;
  const std::vector<CJComplex> points(kCount, CJComplex(0.1F, -0.2F));
  const std::vector<CJComplex> fewerPoints(kCount / 4, CJComplex(0.1F, -0.2F));
  for (const int command : {WAVEFORM_CMD_LOG_MAG, WAVEFORM_CMD_PHASE, WAVEFORM_CMD_UNWRAPPED_PHASE,
                            WAVEFORM_CMD_FREQUENCY, WAVEFORM_CMD_Q_VS_I, WAVEFORM_CMD_I_AND_Q}) {
    CWWindowViewPort port;
    CWPlotCTDWndw window{GetWindowTableEntry(WindowId::InputWaveform), port};
    window.Start();
    window.OnClientSized(500, 300);
    window.RunCommand(command);
    // A first drawing makes the window's surfaces, which are no copy of a block.
    window.SetData(WaveformBlock());
    window.DrawPlot();
    const std::size_t before = HeapBytesInUse();
    for (const std::vector<CJComplex>* drawn : {&points, &fewerPoints}) {
      window.SetData(WaveformBlock(*drawn));
      window.DrawPlot();
      // The block itself is the window's to hold; the rest is what it draws.
      const double blockBytes = static_cast<double>(sizeof(CJComplex) * drawn->size());
      const double heldCopies =
          (static_cast<double>(HeapBytesInUse()) - static_cast<double>(before) - blockBytes) / blockBytes;
      EXPECT_LT(heldCopies, 1.2) << command << " drawing " << drawn->size() << " samples";
    }
    if (command != WAVEFORM_CMD_Q_VS_I) {
      const int last = kCount / 4 - 1;
      EXPECT_EQ(XValue(window.GetDataset(1), last), kWaveformOriginSec + last / kWaveformRateHz);
    }
    // Cleared, the window keeps nothing of what it drew (its surfaces, redrawn, aside).
    window.ClearPlot();
    EXPECT_LT(static_cast<double>(HeapBytesInUse()) - static_cast<double>(before),
              0.05 * static_cast<double>(sizeof(CJComplex) * points.size()))
        << command;
  }
}

}  // namespace
