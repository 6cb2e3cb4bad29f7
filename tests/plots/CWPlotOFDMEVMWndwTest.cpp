// The "OFDM EVM" window: its start values, the two traces and their datasets, trace averaging step by
// step, the average EVM notation, the memory traces and its requests.
#include "plots/CWUIPlotEVM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CWGetSetData.h"
#include "plots/WindowTestSupport.h"

namespace {

// Feeds pairs of maximum and average traces to the EVM core and checks what the drawing makes of
// them: datasets, labels, colours and notations. Traces are set first and DrawPlot then builds the
// datasets, passing them through the running average when that is on; the averaging count is state
// carried from one measurement to the next. The last test takes the request route instead, where
// visibility decides whether data is taken and the average trace triggers the drawing.
std::unique_ptr<CJFArray> Trace(const std::vector<float>& values) {
  auto trace = std::make_unique<CJFArray>();
  trace->Set(values.data(), static_cast<int>(values.size()));
  return trace;
}

// A constant trace lets a test check one index and know the expected value whatever the length.
std::unique_ptr<CJFArray> Flat(float value, int n) { return Trace(std::vector<float>(static_cast<std::size_t>(n), value)); }

// VisitValues passes the arrays in their stored precision, hence the generic lambda and the cast.
// The index is not checked, so i must lie within the dataset.
float YOf(const CWPlotDataset& dataset, int i) {
  return dataset.VisitValues([&](auto, auto y) { return static_cast<float>(y[static_cast<std::size_t>(i)]); });
}

class EVMWindow : public ::testing::Test {
 protected:
  void SetUp() override { window_.Start(); }
  // One measurement: both traces, then the drawing.
  void Measure(float maxValue, float averageValue, int n = 8) {
    // The temporary trace is destroyed at the end of this statement, so the values drawn below
    // cannot depend on the pointer. Both traces get the same length n.
    window_.SetMaxData(Flat(maxValue, n).get());
    window_.SetAverageData(Flat(averageValue, n).get());
    window_.DrawPlot();
  }

  CWWindowViewPort port_;
  CWUIPlotEVM window_{GetWindowTableEntry(WindowId::OFDMEVM), port_};
};

TEST_F(EVMWindow, StartsWithFixedAxesAndAveragingOff) {
  EXPECT_EQ(window_.symbolHalfSizePx, 2);
  EXPECT_FALSE(window_.autoScaleX || window_.autoScaleY);
  EXPECT_EQ(window_.xMin, 0.0);
  EXPECT_EQ(window_.xMax, 50.0);
  EXPECT_EQ(window_.yMin, 0.0);
  EXPECT_EQ(window_.yMax, 100.0);
  // Averaging is off from the start, but a factor of 100 is already set.
  EXPECT_EQ(window_.GetTraceAveraging(), (CJTraceAveraging{false, 100}));
  EXPECT_EQ(window_.GetToolbarKind(), PLOT_TOOLBAR_Y_MIN_MAX);
  const std::vector<CWMenuItem> menu = *port_.Latest().menu;
  // The items are counted from the back, so others may stand ahead of them; this check keeps the
  // indexing within the menu.
  ASSERT_GE(menu.size(), 3u);
  EXPECT_EQ(menu[menu.size() - 3].action, CWMenuAction::Separator);
  EXPECT_EQ(menu[menu.size() - 2].text, "Trace Averaging...");
  EXPECT_EQ(menu.back().text, "Reset Averaging");
}

TEST_F(EVMWindow, BothTracesOverTheSubcarriersAndTheAverageEVM) {
  window_.SetMaxData(Trace({5.0F, 6.0F}).get());
  window_.SetAverageData(Trace({3.0F, 4.0F}).get());
  window_.DrawPlot();
  ASSERT_EQ(window_.numDatasets, 2);
  EXPECT_EQ(window_.GetDatasetLabel(1), "Max");
  EXPECT_EQ(window_.GetDatasetLabel(2), "Average");
  // Colours are indexed from 0 while GetDataset and the labels count from 1, so datasetColor[0]
  // belongs to dataset 1.
  EXPECT_EQ(window_.datasetColor[0], COLOR_RED);
  EXPECT_EQ(window_.datasetColor[1], COLOR_GREEN);
  window_.GetDataset(2).VisitValues([](auto x, auto) {
    EXPECT_EQ(x[0], 1.0F);
    EXPECT_EQ(x[1], 2.0F);
  });
  EXPECT_EQ(window_.xAxisTitle, "Subcarrier");
  // The average is a root mean square over the subcarriers: sqrt((9 + 16) / 2) = 3.5355, where a
  // plain mean would give 3.5.
  EXPECT_NEAR(window_.GetAverageEVM(), 3.5355F, 1e-4);
  EXPECT_TRUE(window_.topRightNotationOn);
  EXPECT_EQ(window_.GetTopRightNotation(), "Average EVM = 3.54%");
  EXPECT_FALSE(window_.topLeftNotationOn);

  // An average EVM of zero is not written, so the notation must go off again instead of keeping
  // the old text.
  window_.SetAverageData(Flat(0.0F, 2).get());
  window_.DrawPlot();
  EXPECT_EQ(window_.GetAverageEVM(), 0.0F);
  EXPECT_FALSE(window_.topRightNotationOn);
}

TEST_F(EVMWindow, AnAverageTraceAloneIsOneDatasetLabelledAverage) {
  window_.SetMaxData(nullptr);
  const CJFArray empty;
  window_.SetMaxData(&empty);  // an empty trace is ignored
  window_.SetAverageData(Trace({3.0F, 4.0F}).get());
  window_.DrawPlot();
  // With no maximum trace the average moves up to dataset 1 and takes its own label and colour
  // along.
  ASSERT_EQ(window_.numDatasets, 1);
  EXPECT_EQ(window_.GetDatasetLabel(1), "Average");
  EXPECT_EQ(window_.datasetColor[0], COLOR_GREEN);
  EXPECT_EQ(window_.GetTopRightNotation(), "Average EVM = 3.54%");
}

TEST_F(EVMWindow, AveragingOverFiveMeasurementsWithFactorFour) {
  window_.SetTraceAveraging({true, 4});
  const float values[] = {1.0F, 2.0F, 3.0F, 4.0F, 8.0F};
  // Running averages: the k-th enters with weight 1/k, from the fourth on with 1/4.
  const float averaged[] = {1.0F, 1.5F, 2.0F, 2.5F, 3.875F};
  // The count stops at the factor. Traced: 1; 1 + (2 - 1) / 2 = 1.5; 1.5 + (3 - 1.5) / 3 = 2; 2 +
  // (4 - 2) / 4 = 2.5; 2.5 + (8 - 2.5) / 4 = 3.875.
  const int counts[] = {1, 2, 3, 4, 4};
  for (int k = 0; k < 5; ++k) {
    // The maximum is kept at twice the average, so a mix-up of the two running averages would show
    // in the values.
    Measure(2.0F * values[k], values[k]);
    EXPECT_EQ(window_.GetAveragingCount(), counts[k]) << k;
    EXPECT_EQ(window_.GetTopLeftNotation(), "Avg " + std::to_string(counts[k])) << k;
    EXPECT_TRUE(window_.topLeftNotationOn);
    EXPECT_FLOAT_EQ(YOf(window_.GetDataset(2), 7), averaged[k]) << k;
    EXPECT_FLOAT_EQ(YOf(window_.GetDataset(1), 0), 2.0F * averaged[k]) << k;
  }
  Measure(10.0F, 5.0F, 12);  // a new number of subcarriers restarts the average
  EXPECT_EQ(window_.GetAveragingCount(), 1);
  EXPECT_FLOAT_EQ(YOf(window_.GetDataset(2), 11), 5.0F);
}

TEST_F(EVMWindow, ALoweredFactorRestartsAndFactorZeroSwitchesAveragingOff) {
  window_.SetTraceAveraging({true, 10});
  for (int k = 0; k < 5; ++k) Measure(2.0F, 1.0F);
  // Five measurements are in the average, more than the new factor of 3. The next one must stand
  // alone as 3.0; blended in with weight 1/3 it would give 1 + (3 - 1) / 3 = 1.67.
  window_.SetTraceAveraging({true, 3});
  Measure(4.0F, 3.0F);
  EXPECT_EQ(window_.GetAveragingCount(), 1);
  EXPECT_FLOAT_EQ(YOf(window_.GetDataset(2), 0), 3.0F);

  // A factor of zero cannot serve as a divisor: it is stored as 1 with averaging off, even though
  // the request said on.
  window_.SetTraceAveraging({true, 0});
  Measure(6.0F, 5.0F);
  EXPECT_EQ(window_.GetTraceAveraging(), (CJTraceAveraging{false, 1}));
  EXPECT_FALSE(window_.topLeftNotationOn);
  EXPECT_FLOAT_EQ(YOf(window_.GetDataset(2), 0), 5.0F);  // the trace as measured
}

TEST_F(EVMWindow, ResetAveragingRestartsWithoutDrawing) {
  window_.SetTraceAveraging({true, 4});
  Measure(2.0F, 1.0F);
  Measure(4.0F, 3.0F);
  const CJSnapshot<QImage> frame = LatestFrameOf(port_);
  // The count drops to 0 at once while the published frame stays as it was. The following 7.0 then
  // enters with full weight, untouched by the earlier average of 2.0.
  window_.RunCommand(PLOT_CMD_RESET_AVERAGING);
  EXPECT_EQ(window_.GetAveragingCount(), 0);
  EXPECT_EQ(LatestFrameOf(port_), frame);
  Measure(8.0F, 7.0F);
  EXPECT_EQ(window_.GetAveragingCount(), 1);
  EXPECT_FLOAT_EQ(YOf(window_.GetDataset(2), 0), 7.0F);
}

TEST_F(EVMWindow, SaveToMemoryOneTakesBothTracesAndTwoNothing) {
  Measure(2.0F, 1.0F);
  // Both memories are filled together by the first save command, so the second must leave them
  // empty.
  window_.RunCommand(PLOT_CMD_SAVE_TO_MEMORY_2);
  EXPECT_TRUE(window_.GetMemoryTrace(1).IsEmpty());
  window_.RunCommand(PLOT_CMD_SAVE_TO_MEMORY_1);
  EXPECT_EQ(window_.GetMemoryTrace(1).GetNumPoints(), 8);
  EXPECT_FLOAT_EQ(YOf(window_.GetMemoryTrace(2), 0), 1.0F);
  EXPECT_TRUE(window_.memoryOn[0] && window_.memoryOn[1]);
}

TEST_F(EVMWindow, TheMarkerStaysWherePlacedAndKeysOnlyRedraw) {
  // Nothing has been measured yet and the marker is off, and the key is reported as not handled.
  EXPECT_FALSE(window_.OnKeyDown(CWPlotKey::LeftArrow));
  Measure(2.0F, 1.0F);
  window_.RunCommand(PLOT_CMD_MARKER_ON_OFF);
  EXPECT_TRUE(window_.markerOn);
  EXPECT_TRUE(window_.IsCommandChecked(PLOT_CMD_MARKER_ON_OFF));
  // Between subcarriers 3 and 4 on purpose: a marker that snapped to the points would move to 3.
  window_.markerX = 3.3;
  const CJSnapshot<QImage> frame = LatestFrameOf(port_);
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::LeftArrow));
  EXPECT_EQ(window_.markerX, 3.3);
  EXPECT_NE(LatestFrameOf(port_), frame);
}

TEST_F(EVMWindow, RequestsTakeTracesOnlyWhileVisible) {
  auto record = std::make_unique<CJOFDMEVMArray>();
  // The average goes in first and the maximum second, the reverse of the order of the datasets.
  record->Set(Flat(3.0F, 4).get(), Flat(9.0F, 4).get());
  const CJSnapshot<CJOFDMEVMArray> traces = MakeSnapshot(std::move(record));
  Send(window_, &CWWindowCore::SetParam, EVM_PARAM_EVM_DATA, traces);
  EXPECT_FALSE(window_.hasData);
  Send(window_, &CWWindowCore::SetParam, EVM_PARAM_VISIBLE, true);
  Send(window_, &CWWindowCore::SetParam, EVM_PARAM_EVM_DATA, traces);
  // No DrawPlot call precedes this: the request for the whole record draws by itself.
  ASSERT_EQ(window_.numDatasets, 2);
  EXPECT_FLOAT_EQ(YOf(window_.GetDataset(1), 0), 9.0F);  // the second trace is the maximum
  EXPECT_FLOAT_EQ(YOf(window_.GetDataset(2), 0), 3.0F);
  // A maximum sent alone waits for the average that completes the pair, so a sender has to send
  // the maximum first to have both drawn together.
  Send(window_, &CWWindowCore::SetParam, EVM_PARAM_MAX_DATA, CJSnapshot<CJFArray>(Flat(20.0F, 4)));
  EXPECT_FLOAT_EQ(YOf(window_.GetDataset(1), 0), 9.0F);  // kept, not drawn
  Send(window_, &CWWindowCore::SetParam, EVM_PARAM_AVERAGE_DATA, CJSnapshot<CJFArray>(Flat(4.0F, 4)));
  EXPECT_FLOAT_EQ(YOf(window_.GetDataset(1), 0), 20.0F);
  // An id the window does not know is refused with an error, not ignored.
  EXPECT_THROW(Send(window_, &CWWindowCore::SetParam, EVM_PARAM_TOOLBAR + 1, true), CJError);
}

}  // namespace
