// The correlation window's core: its notations, plot types, marker and coefficient save.
#include "plots/CWPlotCorrWndw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJIQTxtFile.h"
#include "plots/WindowTestSupport.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

// Checks the correlation core without a thread: points become a block with a fixed time grid,
// SetData hands it over, and DrawPlot derives the datasets, the corner notations and the marker
// position from it. Most checks therefore follow a drawing or a command that draws. Sample i lies
// at -0.5 + i / 4 s, the grid on which the marker cases are worked out. The last test follows a
// block into a file and reads its header back.
CJSnapshot<CJCArrayTD> Coefficient(const std::vector<CJComplex>& points, double centerFreqHz = 0.0) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), static_cast<int>(points.size()));
  // Samples a quarter second apart, binary-exact, from -0.5 s on.
  block->SetSampleRate(4.0);
  block->SetTimeOrigin(-0.5);
  block->SetCenterFreq(centerFreqHz);
  return MakeSnapshot(std::move(block));
}

class CorrWindow : public ::testing::Test {
 protected:
  // Setting and drawing are kept together because the tests read what the drawing produces. Start
  // is left to the test that looks at published frames and checked commands.
  void Draw(const std::vector<CJComplex>& points, double centerFreqHz = 0.0) {
    window_.SetData(Coefficient(points, centerFreqHz));
    window_.DrawPlot();
  }
  CWWindowViewPort port_;
  CWPlotCorrWndw window_{GetWindowTableEntry(WindowId::Correlation), port_};
};

TEST_F(CorrWindow, TheStrongestPointIsWrittenTopLeft) {
  struct Case {
    std::vector<CJComplex> points;
    const char* notation;
  };
  // The first case picks the middle point: sqrt(0.25 + 0.25) = 0.707, at 45 degrees. The signed
  // zeros matter because atan2(0, -0) gives 180 degrees and atan2(-0, -0) gives -180, yet a zero
  // point must read 0.0; likewise 0.6 - 0j must not print as "-0.0".
  const Case cases[] = {
      {{{0.1F, 0.0F}, {0.5F, 0.5F}, {0.2F, -0.1F}}, "Max|0.71|45.0\u00B0"},
      {{{0.0F, -0.8F}, {0.3F, 0.3F}}, "Max|0.80|-90.0\u00B0"},
      {{{-0.0F, 0.8F}}, "Max|0.80|90.0\u00B0"},
      {{{-0.0F, 0.0F}, {-0.0F, 0.0F}}, "Max|0.00|0.0\u00B0"},
      {{{-0.0F, -0.0F}}, "Max|0.00|0.0\u00B0"},
      {{{0.6F, -0.0F}}, "Max|0.60|0.0\u00B0"},
      {{{-0.6F, 0.0F}}, "Max|0.60|180.0\u00B0"},
  };
  for (const Case& c : cases) {
    Draw(c.points);
    EXPECT_TRUE(window_.topLeftNotationOn);
    EXPECT_EQ(window_.GetTopLeftNotation(), c.notation);
  }
  // The degree sign is U+00B0 in UTF-8.
  EXPECT_EQ(std::string(window_.GetTopLeftNotation()->end() - 2, window_.GetTopLeftNotation()->end()), "\xC2\xB0");
}

TEST_F(CorrWindow, TheCentreFrequencyShowsBottomLeftOnlyWithTheNotationOn) {
  Draw({{0.5F, 0.5F}}, 2.4e9);
  EXPECT_FALSE(window_.bottomLeftNotationOn);
  // The setting is followed by a drawing before the notation is checked, both when switching on
  // and off.
  window_.SetFreqNotation(true);
  window_.DrawPlot();
  EXPECT_TRUE(window_.bottomLeftNotationOn);
  EXPECT_EQ(window_.GetBottomLeftNotation(), "2.400000000 GHz");
  window_.SetFreqNotation(false);
  window_.DrawPlot();
  EXPECT_FALSE(window_.bottomLeftNotationOn);
}

TEST_F(CorrWindow, PlotTypesChooseTheYAxisAndKeepTheMemories) {
  window_.Start();
  Draw({{0.0F, 0.5F}, {0.1F, 0.0F}});
  EXPECT_EQ(window_.GetPlotType(), CORR_PLOT_LOG_MAG);
  struct Case {
    int command;
    AXIS_TYPE y;
    float second;  // the y value of sample 1 (0.1 + 0j)
  };
  // The first case is the type the window already has, so its values come from Draw above. For the
  // magnitude 0.1 the decibel value is 20 * log10(0.1) = -20, with no reference power involved.
  const Case cases[] = {{CORR_CMD_LOG_MAG, AXIS_TYPE::MagnitudedB, -20.0F},
                        {CORR_CMD_LINEAR_MAG, AXIS_TYPE::Magnitude, 0.1F},
                        {CORR_CMD_PHASE, AXIS_TYPE::Phase, 0.0F}};
  // Saved once ahead of the loop, so that memoryOn[0] has to survive each change of type.
  window_.HandleCommand(PLOT_CMD_SAVE_TO_MEMORY_1);
  for (const Case& c : cases) {
    window_.RunCommand(c.command);
    EXPECT_EQ(window_.xAxisType, AXIS_TYPE::Time);
    EXPECT_EQ(window_.yAxisType, c.y);
    const double second =
        window_.GetDataset(1).VisitValues([](auto, auto y) { return static_cast<double>(y[1]); });
    EXPECT_NEAR(second, c.second, 1e-5) << c.command;
    EXPECT_TRUE(window_.memoryOn[0]);
  }
  const CJSnapshot<QImage> before = port_.Latest().frame;
  window_.autoScaleY = false;
  // The phase is already chosen, so the command must leave everything alone: the same frame
  // snapshot stays published and the manual y scale is not switched back to automatic.
  window_.RunCommand(CORR_CMD_PHASE);
  EXPECT_EQ(port_.Latest().frame, before);
  EXPECT_FALSE(window_.autoScaleY);
  const std::vector<int> checked = port_.Latest().checkedCommands;
  EXPECT_NE(std::ranges::find(checked, static_cast<int>(CORR_CMD_PHASE)), checked.end());
  EXPECT_EQ(std::ranges::find(checked, static_cast<int>(CORR_CMD_LOG_MAG)), checked.end());
}

TEST_F(CorrWindow, TheMarkerStandsOnTheSamplesAndStopsAtTheEnds) {
  Draw({{0.1F, 0.0F}, {0.2F, 0.0F}, {0.4F, 0.0F}});
  window_.RunCommand(CORR_CMD_LINEAR_MAG);
  window_.markerOn = true;
  // In sample units this is (-0.125 + 0.5) * 4 = 1.5, which rounds to 2, and sample 2 lies at -0.5
  // + 2 / 4 = 0 s.
  window_.markerX = -0.125;  // halfway between samples 1 and 2: away from zero, to 2
  window_.DrawPlot();
  ASSERT_TRUE(window_.markerOn);
  EXPECT_DOUBLE_EQ(window_.markerX, 0.0);
  EXPECT_FLOAT_EQ(static_cast<float>(window_.markerY), 0.4F);
  window_.OnKeyDown(CWPlotKey::RightArrow);
  EXPECT_DOUBLE_EQ(window_.markerX, 0.0);
  window_.OnKeyDown(CWPlotKey::LeftArrow);
  EXPECT_DOUBLE_EQ(window_.markerX, -0.25);
  // This is position (0.25 + 0.5) * 4 = 3, one past the last sample. A key press stops at the end,
  // but a marker placed beyond it goes off at the next drawing.
  window_.markerX = 0.25;
  window_.DrawPlot();
  EXPECT_FALSE(window_.markerOn);
}

TEST_F(CorrWindow, OnlyIQBinAndIQTxtNamesAreWritten) {
  TempFolder folder;
  Draw({{0.25F, -0.5F}, {0.125F, 0.0F}}, 1.0e9);
  const std::string txt = (folder.Path() / "c.txt").string();
  const CJError error = CatchCJError([&] { window_.SaveCorrCoeffToFile(txt); });
  EXPECT_EQ(error.GetMessage(), "Unsupported file type. Use .iqbin or .iqtxt.");
  // The stack lists the innermost function first. The empty folder checked next shows that the
  // refusal leaves no partial file behind.
  EXPECT_EQ(error.GetCallStack(), "CJIQDataFileWriter::Write\nCWPlotCorrWndw::SaveCorrCoeffToFile\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

  const std::string iqtxt = (folder.Path() / "c.iqtxt").string();
  // The path a name chosen in the dialog takes; with an accepted extension it writes the block,
  // and the sample count and centre frequency must survive the trip through the file.
  window_.SaveChosenFile(iqtxt);
  CJDataFileInfo info;
  CJIQTxtFile().GetFileInfo(iqtxt, info);
  EXPECT_EQ(info.numSamples, 2);
  EXPECT_EQ(info.centerFreqHz, 1.0e9);
  EXPECT_EQ(window_.GetSaveItem().defaultFileName, "Corr coeff.iqbin");
  EXPECT_FALSE(window_.GetSaveItem().renameByFilter);
  // The filters offer what is written: "*.txt" is none of it.
  EXPECT_EQ(window_.GetSaveItem().fileFilter.find("*.txt"), std::string_view::npos);
  EXPECT_NE(window_.GetSaveItem().fileFilter.find("*.iqbin;*.iqtxt|"), std::string_view::npos);
}

}  // namespace
