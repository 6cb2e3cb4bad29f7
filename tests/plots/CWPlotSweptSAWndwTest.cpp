// The swept-spectrum window's core: what it draws and refuses, the dBm conversion, the RBW notation
// and the point-to-point marker.
#include "plots/CWPlotSweptSAWndw.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CJDArray.h"
#include "core/CJFArray.h"

namespace {

// An empty vector leaves the values or the axis unset instead of setting it with zero points,
// which is how the "no frequencies" case gets a trace with values but no axis. The two counts may
// differ; nothing is checked here.
CJSnapshot<CJFAndDArray> Trace(const std::vector<float>& watts, const std::vector<double>& freqsHz, double rbwHz) {
  auto trace = std::make_unique<CJFAndDArray>();
  if (!watts.empty()) trace->EnsureValues().Set(watts.data(), static_cast<int>(watts.size()));
  if (!freqsHz.empty()) trace->EnsureAxis().Set(freqsHz.data(), static_cast<int>(freqsHz.size()));
  trace->SetResolutionBW(rbwHz);
  return MakeSnapshot(std::move(trace));
}

// VisitValues passes the x and y sequences in their stored element types, so the generic lambda
// takes both as auto and converts the result to double. The index must lie within the dataset's
// points.
double SweptY(const CWPlotDataset& dataset, int i) {
  return dataset.VisitValues([i](auto, auto y) { return static_cast<double>(y[static_cast<std::size_t>(i)]); });
}

class SweptWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Start();
    window_.SetStartFreq(1.0e9);
    window_.SetStopFreq(1.1e9);
  }
  CWWindowViewPort port_;
  CWPlotSweptSAWndw window_{GetWindowTableEntry(WindowId::InputSweptSpectrum), port_};
  // The last frequency lies 40 MHz below the stop frequency from SetUp, so an x axis fitted to the
  // data cannot be mistaken for one that runs from start to stop.
  const std::vector<double> freqs_{1.00e9, 1.02e9, 1.04e9, 1.06e9};
  // In dBm, as 10 log10(W / 1 mW), these are 0, -30, 30 and -60.
  const std::vector<float> watts_{1.0e-3F, 1.0e-6F, 1.0F, 1.0e-9F};
};

// SetUp has already given a sweep of 1.0 to 1.1 GHz, yet the x axis still reads 0.5 to 1.5 GHz:
// setting the sweep does not move the axis by itself.
TEST_F(SweptWindow, StartsWithFixedAxes) {
  EXPECT_FALSE(window_.autoScaleX || window_.autoScaleY);
  EXPECT_EQ(window_.xMin, 5.0e8);
  EXPECT_EQ(window_.xMax, 1.5e9);
  EXPECT_EQ(window_.yMin, -100.0);
  EXPECT_EQ(window_.yMax, 0.0);
  EXPECT_TRUE(window_.IsCommandServed(PLOT_CMD_MARKER_ON_OFF));
}

TEST_F(SweptWindow, DrawsInDBmBetweenStartAndStop) {
  window_.SetData(Trace(watts_, freqs_, 100.0e3));
  window_.DrawPlot();
  ASSERT_TRUE(window_.hasData);
  const CWPlotDataset& trace = window_.GetDataset(1);
  ASSERT_EQ(trace.GetNumPoints(), 4);
  const double expected[] = {0.0, -30.0, 30.0, -60.0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(SweptY(trace, i), expected[i], 1e-4) << i;
  EXPECT_EQ(window_.xAxisType, AXIS_TYPE::Frequency);
  EXPECT_EQ(window_.yAxisType, AXIS_TYPE::MagnitudedBm);
  EXPECT_EQ(window_.GetTopLeftNotation(), "RBW|100.0|kHz");
  // The x axis stays from start to stop, whatever the data and the automatic scaling.
  window_.HandleCommand(PLOT_CMD_LOCK_HORZ_AXIS);
  window_.DrawPlot();
  EXPECT_FALSE(window_.autoScaleX);
  EXPECT_EQ(window_.xMin, 1.0e9);
  EXPECT_EQ(window_.xMax, 1.1e9);
}

TEST_F(SweptWindow, UnequalCountsOrABadSweepDrawNothing) {
  struct Case {
    const char* what;
    std::vector<float> watts;
    std::vector<double> freqs;
    double start;
    double stop;
  };
  const Case cases[] = {
      {"unequal counts", {1.0F, 1.0F}, {1.0e9, 1.05e9, 1.1e9}, 1.0e9, 1.1e9},
      {"no frequencies", {1.0F}, {}, 1.0e9, 1.1e9},
      {"start 0", {1.0F}, {1.0e9}, 0.0, 1.1e9},
      {"start above stop", {1.0F}, {1.0e9}, 1.2e9, 1.1e9},
  };
  for (const Case& c : cases) {
    window_.SetStartFreq(c.start);
    window_.SetStopFreq(c.stop);
    // Taken after the sweep is set and before the data arrives, so that a refused trace shows as
    // an unchanged picture.
    const CJSnapshot<QImage> before = port_.Latest().frame;
    window_.SetData(Trace(c.watts, c.freqs, 1.0e3));
    window_.DrawPlot();
    EXPECT_FALSE(window_.hasData) << c.what;
    EXPECT_EQ(port_.Latest().frame, before) << c.what;
  }
}

// The unit follows from the unrounded value, and Hz is printed without decimals: 999.6 is below 1
// kHz, so it stays in Hz and rounds to 1000, while 1.0e3 becomes 1.0 kHz.
TEST(CWPlotSweptSAWndwNotation, RBWByUnit) {
  const std::pair<double, const char*> cases[] = {{1.5e9, "RBW|1.5|GHz"},  {2.0e6, "RBW|2.0|MHz"},
                                                  {1.0e3, "RBW|1.0|kHz"},  {999.6, "RBW|1000|Hz"},
                                                  {100.0e3, "RBW|100.0|kHz"}, {0.0, "RBW|0|Hz"}};
  for (const auto& [rbw, text] : cases) EXPECT_EQ(CWPlotSweptSAWndw::RBWNotation(rbw), text) << rbw;
}

TEST_F(SweptWindow, TheMarkerStepsPointsAndGoesOffPastTheEnds) {
  window_.SetData(Trace(watts_, freqs_, 1.0e3));
  window_.DrawPlot();
  // 9 MHz above point 2 and 11 MHz below point 3.
  window_.markerX = 1.049e9;  // nearest point 2
  window_.HandleCommand(PLOT_CMD_MARKER_ON_OFF);
  ASSERT_TRUE(window_.markerOn);
  EXPECT_EQ(window_.markerX, 1.04e9);
  EXPECT_NEAR(window_.markerY, 30.0, 1e-4);
  window_.OnKeyDown(CWPlotKey::Other);
  EXPECT_EQ(window_.markerX, 1.04e9);
  window_.OnKeyDown(CWPlotKey::RightArrow);
  EXPECT_EQ(window_.markerX, 1.06e9);

  // A new trace leaves the marker's values as they were.
  window_.SetData(Trace({1.0F, 1.0F, 1.0F, 1.0F}, freqs_, 1.0e3));
  window_.DrawPlot();
  EXPECT_EQ(window_.markerX, 1.06e9);
  // The replaced trace had 1e-9 W at this point, hence -60 dBm; the new trace's 1 W would read 30.
  EXPECT_NEAR(window_.markerY, -60.0, 1e-4);

  // Past the last point the marker goes off and the picture stays.
  const CJSnapshot<QImage> before = port_.Latest().frame;
  window_.OnKeyDown(CWPlotKey::RightArrow);
  EXPECT_FALSE(window_.markerOn);
  EXPECT_EQ(port_.Latest().frame, before);

  // Zero lies below the first frequency, so the marker lands on point 0, and one step to the left
  // from there leaves the trace.
  window_.markerX = 0.0;
  window_.HandleCommand(PLOT_CMD_MARKER_ON_OFF);
  EXPECT_EQ(window_.markerX, 1.0e9);
  window_.OnKeyDown(CWPlotKey::LeftArrow);
  EXPECT_FALSE(window_.markerOn);
}

}  // namespace
