#include "dsp/CJAltTDSpgm.h"
#include "dsp/CJDSPWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/CJError.h"
#include "SpectrumTestBlocks.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

constexpr double kFs = 1e6;
// The RBW that gives a window of 1000 points with shape 7.
constexpr double kRBWOf1000 = 1839.0;

TEST(CJAltTDSpgm, WindowLengthIsOddAndRowsStayInsideTheBlock) {
  struct Case {
    const char* name;
    int numPoints;
    bool allTimePointsOn;
    int numPlotPoints;
    double timeRangeSec;
    double rbwHz;
    int length, timeStep, rows;
  };
  const Case cases[] = {
      {"1 kHz gives 1839, odd", 2000, true, 10000, 0.0, 1e3, 1839, 1, 2000 - 1839 + 1},
      {"1000 grows to 1001", 2000, true, 5000, 0.0, kRBWOf1000, 1001, 1, 1000},
      {"rows limited by the plot points", 2000, true, 200, 0.0, kRBWOf1000, 1001, 1, 200},
      {"1000 shrinks to 999 for a block of 1000", 1000, true, 5000, 0.0, kRBWOf1000, 999, 1, 2},
      {"time step from the range", 2000, false, 201, 1e-3, kRBWOf1000, 1001, 5, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = MakeBlock(RandomComplex(c.numPoints, 1), kFs, 0.0, 0.0, 1.5);
    CJAltTDSpgm spgm;
    spgm.SetParameters(c.allTimePointsOn, c.numPlotPoints, 16, -1e4, 1e4, c.timeRangeSec, c.rbwHz);
    spgm.SetInputData(block.get());
    spgm.Compute();
    EXPECT_EQ(spgm.GetWindowLength(), c.length);
    EXPECT_EQ(spgm.GetTimeStep(), c.timeStep);
    EXPECT_EQ(spgm.GetNumTimePoints(), c.rows);
    EXPECT_EQ(spgm.GetNumFreqPoints(), 16);
    const double startTime = 1.5 + (c.length / 2) / kFs;
    EXPECT_DOUBLE_EQ(spgm.GetStartTime(), startTime);
    EXPECT_DOUBLE_EQ(spgm.GetStopTime(), startTime + (c.rows - 1) * c.timeStep / kFs);
    EXPECT_EQ(spgm.GetStartFreq(), -1e4);
    EXPECT_EQ(spgm.GetStopFreq(), 1e4);
  }
}

// The grid outlives the released input, and a computation after the release wants new input.
TEST(CJAltTDSpgm, ToneOfAmplitudeOneHasMagnitudeOneInItsColumn) {
  // Columns every 1 kHz from -10 kHz; the tone at 3 kHz lies on column 13.
  const auto block = MakeBlock(Tone(4000, 3e3, kFs), kFs, 2e9);
  CJAltTDSpgm spgm;
  spgm.SetParameters(false, 50, 21, -1e4, 1e4, 2e-3, 1e3);
  spgm.SetInputData(block.get());
  spgm.Compute();
  spgm.ReleaseInput();
  EXPECT_EQ(CatchCJError([&] { spgm.Compute(); }).GetMessage(), "Null pointer to input data.");
  ASSERT_GT(spgm.GetNumTimePoints(), 1);
  for (int row = 0; row < spgm.GetNumTimePoints(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(spgm.GetRowPtr(row)[13].Mag(), 1.0, 1e-3);
    EXPECT_LT(spgm.GetRowPtr(row)[3].Mag(), 1e-3);
  }
}

TEST(CJAltTDSpgm, TimeStepIncrement) {
  EXPECT_EQ(CJAltTDSpgm::CalcTimeStepIncrement(201, 1e-3, 1e6), 5);
  EXPECT_EQ(CJAltTDSpgm::CalcTimeStepIncrement(1, 1e-3, 1e6), 1);
  EXPECT_EQ(CJAltTDSpgm::CalcTimeStepIncrement(1000, 1e-6, 1e6), 1);
  const std::string trail = "CJAltTDSpgm::CalcTimeStepIncrement\n";
  const ExpectedError cases[] = {
      {"plot points", [] { (void)CJAltTDSpgm::CalcTimeStepIncrement(0, 1e-3, 1e6); }, 0,
       "Invalid desired number of plot points.", trail},
      {"range", [] { (void)CJAltTDSpgm::CalcTimeStepIncrement(2, 0.0, 1e6); }, 0,
       "Invalid time range.", trail},
      {"rate", [] { (void)CJAltTDSpgm::CalcTimeStepIncrement(2, 1e-3, 0.0); }, 0,
       "Invalid sample rate.", trail},
  };
  ExpectErrors(cases);
}

TEST(CJAltTDSpgm, Errors) {
  const auto block = MakeBlock(RandomComplex(2000, 3), kFs);
  const auto noRate = MakeBlock(RandomComplex(10, 3), kFs);
  noRate->SetSampleRate(0.0);
  const CJComplex point;
  CJAltTDSpgm spgm;
  const auto compute = [&spgm](bool all, int plotPoints, int numFreqs, double rbw) {
    return [&spgm, all, plotPoints, numFreqs, rbw] {
      spgm.SetParameters(all, plotPoints, numFreqs, -1e4, 1e4, 1e-3, rbw);
      spgm.Compute();
    };
  };
  const std::string trail = "CJAltTDSpgm::Compute\n";
  const std::string input = "CJAltTDSpgm::SetInputData\n";
  const ExpectedError cases[] = {
      {"no input", compute(true, 10, 10, 1e3), 0, "Null pointer to input data.", trail},
      {"null block", [&] { spgm.SetInputData(nullptr); }, 0, "Null pointer to input data.", input},
      {"null data", [&] { spgm.SetInputData(nullptr, 5, kFs, 0.0, 0.0); }, 0,
       "Null pointer to input data.", input},
      {"no points", [&] { spgm.SetInputData(&point, 0, kFs, 0.0, 0.0); }, 0,
       "Invalid number of input points.", input},
      {"no rate", [&] { spgm.SetInputData(noRate.get()); }, 0, "Invalid input sample rate.", input},
      {"shape", [&] { spgm.SetDSPWindowShape(CJDSPWindow::kMaxShape + 1); }, 0, "Invalid window shape.",
       "CJDSPWindow::SetShape\nCJAltTDSpgm::SetDSPWindowShape\n"},
      {"rbw 0",
       [&] {
         spgm.SetInputData(block.get());
         compute(true, 10, 10, 0.0)();
       },
       0, "The resolution bandwidth is <= 0.\nPlease set it to a positive value.", trail},
      {"no frequencies", compute(true, 10, 0, 1e3), 0,
       "The number of frequency points is <= 0.\nPlease set it to a positive value.", trail},
      {"rbw too large", compute(true, 10, 10, 2e6), 0, "Resolution bandwidth too large.", trail},
      {"rbw too small", compute(true, 10, 10, 100.0), 0,
       "Resolution bandwidth too small for the number of input data points.", trail},
      {"no plot points, stepped", compute(false, 0, 10, 1e4), 0,
       "Invalid desired number of plot points.", "CJAltTDSpgm::CalcTimeStepIncrement\n" + trail},
      {"no plot points, every sample", compute(true, 0, 10, 1e4), 0,
       "Invalid number of time domain points.", "CJAltTDSpgmArray::SetSize\n" + trail},
  };
  ExpectErrors(cases);
}

// A grid of 3 rows at 0, 1, 2 ms and 5 columns at -2 .. +2 kHz whose cell (r, c) holds r + j c.
class CJAltTDSpgmArrayTest : public testing::Test {
 protected:
  void SetUp() override {
    grid.SetSize(3, 5);
    grid.SetTimeRange(0.0, 2e-3);
    grid.SetFreqRange(-2e3, 2e3);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 5; ++c) grid.GetRowPtr(r)[c] = CJComplex(r, c);
    }
  }
  CJAltTDSpgmArray grid;
};

TEST_F(CJAltTDSpgmArrayTest, ValueOfTheNearestCell) {
  struct Case {
    const char* name;
    double time, freq;
    bool clamp;
    int row, column;
  };
  const Case cases[] = {
      {"inside", 1.2e-3, 600.0, false, 1, 3},
      {"rounds to the edge", 2.4e-3, -2.4e3, false, 2, 0},
      {"clamped beyond the last row", 9.0, 9e3, true, 2, 4},
      {"clamped before the first row", -1.0, -9e3, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double actualTime = -1.0;
    double actualFreq = -1.0;
    EXPECT_EQ(grid.GetValue(c.time, c.freq, &actualTime, &actualFreq, c.clamp),
              CJComplex(c.row, c.column));
    EXPECT_DOUBLE_EQ(actualTime, c.row * 1e-3);
    EXPECT_DOUBLE_EQ(actualFreq, -2e3 + c.column * 1e3);
  }
  const std::string trail = "CJAltTDSpgmArray::GetValue\n";
  double actualTime = -1.0;
  const ExpectedError cases2[] = {
      {"time first", [&] { (void)grid.GetValue(3e-3, 9e3, &actualTime, nullptr, false); }, 0,
       "Desired time out of the range of available values.", trail},
      {"frequency", [&] { (void)grid.GetValue(0.0, -2.6e3, &actualTime, nullptr, false); }, 0,
       "Desired frequency out of the range of available values.", trail},
  };
  ExpectErrors(cases2);
  EXPECT_EQ(actualTime, 0.0);
}

TEST_F(CJAltTDSpgmArrayTest, SingleRowOrColumnReadsIndexZero) {
  CJAltTDSpgmArray single;
  single.SetSize(1, 1);
  single.SetTimeRange(5.0, 5.0);
  single.SetFreqRange(100.0, 200.0);
  single.GetRowPtr(0)[0] = CJComplex(7.0f, 8.0f);
  double actualTime = 0.0;
  double actualFreq = 0.0;
  EXPECT_EQ(single.GetValue(99.0, -1e9, &actualTime, &actualFreq, false), CJComplex(7.0f, 8.0f));
  EXPECT_EQ(actualTime, 5.0);
  EXPECT_EQ(actualFreq, 100.0);
}

TEST_F(CJAltTDSpgmArrayTest, SizeKeepsOrResetsTheCells) {
  grid.SetSize(3, 5);
  EXPECT_EQ(grid.GetRowPtr(2)[4], CJComplex(2, 4));
  grid.SetSize(5, 3);
  EXPECT_EQ(grid.GetRowPtr(4)[2], CJComplex());
  const CJAltTDSpgmArray empty;
  const std::string trail = "CJAltTDSpgmArray::SetSize\n";
  const ExpectedError cases[] = {
      {"no rows", [&] { grid.SetSize(0, 10); }, 0, "Invalid number of time domain points.", trail},
      {"no columns", [&] { grid.SetSize(10, -1); }, 0, "Invalid number of frequency domain points.",
       trail},
      {"too many cells", [&] { grid.SetSize(1 << 16, 1 << 16); }, QERR_ALLOC,
       "Error allocating memory.", trail},
      {"row index", [&] { (void)grid.GetRowPtr(5); }, 0, "Invalid row index.",
       "CJAltTDSpgmArray::GetRowPtr\n"},
      {"no cells, row", [&] { (void)empty.GetRowPtr(0); }, 0,
       "Null pointer to internal data array.", "CJAltTDSpgmArray::GetRowPtr\n"},
      {"no cells, value", [&] { (void)empty.GetValue(0.0, 0.0, nullptr, nullptr, true); }, 0,
       "NULL pointer to output array.", "CJAltTDSpgmArray::GetValue\n"},
  };
  ExpectErrors(cases);
  // A refused size leaves the grid as it was.
  EXPECT_EQ(grid.GetNumTimePoints(), 5);
  EXPECT_EQ(empty.GetStopTime(), 1e-5);
  EXPECT_EQ(empty.GetStartFreq(), -1e6);
}

}  // namespace
