/*
 * Fills datasets and flags of a CWPlot2D, draws it into a surface that records the calls, and
 * compares these with pixels, colours and texts worked out by hand. The fixture fixes the axes
 * first, so the expected numbers follow from one simple mapping. Tests that convert between values
 * and pixels without drawing call ComputeAxes first, as the conversions rest on the axes it sets
 * up. Error tests pass a list of cases to ExpectErrors; the cases share one plot, so what one
 * changes is still there for the next. The last tests compare the text file written from the
 * datasets.
 */
#include "plots/CWPlot2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <type_traits>
#include <variant>
#include <vector>

#include "plots/CWColors.h"
#include "plots/CWRecordingSurface.h"
#include "support/ErrorExpectations.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace {

// The plot stores colours as indices while recorded calls hold converted values, so expectations
// have to go through GetRGBColor.
const CWColorRef kBlack = CWColors::GetRGBColor(COLOR_BLACK);
const CWColorRef kYellow = CWColors::GetRGBColor(COLOR_YELLOW);

// Fixed axes 0 ... 10 on a 400 x 300 drawing rectangle: plot area 67, 10 to 370, 260, so x maps to
// 67 + 30.3 x and y to 260 - 25 y.
class Plot : public ::testing::Test {
 protected:
  // Autoscaling is off so that the data of a test cannot move the axes. Just the maxima are set
  // here: the expected pixels also need both minima to be 0 by default.
  Plot() {
    plot.drawRect = {0, 0, 400, 300};
    plot.autoScaleX = plot.autoScaleY = false;
    plot.xMax = plot.yMax = 10.0;
  }
  // The count comes from x, so y must be at least as long. The vectors die on return, which works
  // because the plot keeps its own copies.
  void Set(int k, std::vector<float> x, std::vector<float> y) {
    plot.SetDatasetData(x.data(), y.data(), static_cast<int>(x.size()), k);
  }
  // Each call records into a fresh surface, so the calls of an earlier draw never mix in. With
  // printer set, lines get pen width 1 instead of 0.
  CWRecordingSurface Draw(bool printer = false) {
    CWRecordingSurface surface;
    plot.DrawAll(surface, printer);
    return surface;
  }
  // The segments drawn but the marks of the x labels below the plot area.
  std::vector<CWRecordedSegments> DataSegments(const CWRecordingSurface& surface) const {
    // Grid lines are not marks and would stay in the result, so tests that count data segments
    // switch the grid off.
    std::vector<CWRecordedSegments> data;
    for (const CWRecordedSegments& call : surface.CallsOf<CWRecordedSegments>()) {
      // A call is left out when all its segments are marks: vertical, from the bottom edge to 3
      // pixels below it, here from row 260 to 263.
      const bool marks = std::all_of(call.segments.begin(), call.segments.end(), [this](const CWSegment& s) {
        return s.from.y == plot.plotArea.bottom && s.to.y == plot.plotArea.bottom + 3 && s.from.x == s.to.x;
      });
      // all_of is true for an empty list, so without the second condition a call with no segments
      // would pass as marks and vanish from the result.
      if (!marks || call.segments.empty()) data.push_back(call);
    }
    return data;
  }

  CWPlot2D plot;
};

// The kinds of the recorded calls in order, runs of one kind counted once.
std::vector<std::size_t> KindSequence(const CWRecordingSurface& surface) {
  std::vector<std::size_t> kinds;
  for (const CWDrawCall& call : surface.Calls()) {
    // Just the last kind kept is compared, so a kind that returns after another is listed again:
    // fill, fill, text, fill gives three entries.
    if (kinds.empty() || kinds.back() != call.index()) kinds.push_back(call.index());
  }
  return kinds;
}

// Gives the position of Call among the variant's alternatives, the same number index() returns.
// The unnamed pointer is there to let the compiler deduce the alternatives, so no variant has to
// be built. A type that is not among them gives their count, which no recorded call has as its
// index.
template <typename Call, typename... Calls>
constexpr std::size_t IndexIn(const std::variant<Calls...>*) {
  // One flag for each alternative, in order; the loop tests the bound before it reads a flag, so a
  // missing type does not read past the end.
  constexpr bool same[] = {std::is_same_v<Call, Calls>...};
  std::size_t i = 0;
  while (i < sizeof...(Calls) && !same[i]) ++i;
  return i;
}

// The variant index of a kind of recorded call.
template <typename Call>
constexpr std::size_t KindOf() {
  // The null pointer carries a type and is never dereferenced.
  return IndexIn<Call>(static_cast<const CWDrawCall*>(nullptr));
}

}  // namespace

// Legend, notation and a block are all switched on, so each would add a call if drawing went on
// without data. The one fill covers the whole drawing rectangle, not just the plot area.
TEST_F(Plot, WithoutDataOnlyTheBackgroundIsPainted) {
  plot.legendOn = plot.topLeftNotationOn = true;
  plot.SetDatasetLabel("A", 1);
  plot.SetTopLeftNotation("X");
  const CWBackgroundBlock block{true, 1.0, 2.0, 3, 0};
  plot.blocks.AddItem(&block);
  const CWRecordingSurface surface = Draw();
  // Stops the test here on another count, since the next line reads the first call.
  ASSERT_EQ(surface.Calls().size(), 1u);
  EXPECT_EQ(std::get<CWRecordedFill>(surface.Calls()[0]), (CWRecordedFill{{0, 0, 400, 300}, kBlack}));
}

TEST_F(Plot, SettersCheckTheirArguments) {
  const float x[] = {1.0f, 2.0f};
  // The double array picks the overload for double x. Where a null pointer stands for data of
  // either precision it is cast, as a bare nullptr names no element type.
  const double xd[] = {1.0, 2.0};
  // Each case holds a name, the action, the expected error number and text, and the trail of
  // functions the error passed through.
  const ExpectedError cases[] = {
      {"label 0", [&] { plot.SetDatasetLabel("a", 0); }, 0, "Invalid data set number.", "CWPlot2D::SetDatasetLabel\n"},
      {"label 9", [&] { plot.SetDatasetLabel("a", 9); }, 0, "Invalid data set number.", "CWPlot2D::SetDatasetLabel\n"},
      {"colour 18", [&] { plot.SetDatasetColor(CWColors::kNumColors, 1); }, 0, "Invalid color.", "CWPlot2D::SetDatasetColor\n"},
      {"colour of 9", [&] { plot.SetDatasetColor(COLOR_WHITE, 9); }, 0, "Invalid data set number.", "CWPlot2D::SetDatasetColor\n"},
      {"0 datasets", [&] { plot.SetNumDatasets(0); }, 0, "Invalid number of data sets.", "CWPlot2D::SetNumDatasets\n"},
      {"9 datasets", [&] { plot.SetNumDatasets(9); }, 0, "Invalid number of data sets.", "CWPlot2D::SetNumDatasets\n"},
      {"null x", [&] { plot.SetDatasetData(static_cast<const float*>(nullptr), x, 2, 1); }, 0,
       "Null pointer to input data.", "CWPlot2D::SetDatasetData\n"},
      {"null y", [&] { plot.SetDatasetData(xd, nullptr, 2, 1); }, 0, "Null pointer to input data.",
       "CWPlot2D::SetDatasetData\n"},
      {"no points", [&] { plot.SetDatasetData(x, x, 0, 1); }, 0, "Invalid number of input points.",
       "CWPlot2D::SetDatasetData\n"},
      {"dataset 2 of 1", [&] { plot.SetDatasetData(x, x, 2, 2); }, 0, "Invalid data set number.",
       "CWPlot2D::SetDatasetData\n"},
      {"memory 3", [&] { plot.SetMemoryDatasetData(xd, xd, 2, 3); }, 0, "Invalid data set number.",
       "CWPlot2D::SetMemoryDatasetData\n"},
      {"memory null", [&] { plot.SetMemoryDatasetData(x, static_cast<const double*>(nullptr), 2, 1); }, 0,
       "Null pointer to input data.", "CWPlot2D::SetMemoryDatasetData\n"},
      {"save 2 of 1", [&] { plot.SaveDatasetToMemory(2, 1); }, 0, "Invalid data set number.",
       "CWPlot2D::SaveDatasetToMemory\n"},
      {"notation colour", [&] { plot.SetColors(COLOR_WHITE, CWColors::kNumColors, COLOR_BLACK); }, 0, "Invalid notation color.", "CWPlot2D::SetColors\n"},
      {"label colour", [&] { plot.SetColors(-1, COLOR_BLACK, COLOR_BLACK); }, 0, "Invalid axes label color.", "CWPlot2D::SetColors\n"},
      {"background", [&] { plot.SetColors(COLOR_RED, COLOR_GREEN, CWColors::kNumColors); }, 0, "Invalid background color.", "CWPlot2D::SetColors\n"},
  };
  // The last case decides the colours checked below: red (3) and green (4) pass and are stored,
  // then the background fails and stays 0. The case before it fails on its first colour and stores
  // nothing.
  ExpectErrors(cases);
  // The colours passed before the failing one were stored; the grid goes back to grey with the
  // notation colour.
  EXPECT_EQ(plot.axesLabelColor, 3);
  EXPECT_EQ(plot.notationColor, 4);
  EXPECT_EQ(plot.gridColor, 2);
  EXPECT_EQ(plot.backgroundColor, 0);
  // Refused data must not count as data, or a later draw would go past the background.
  EXPECT_FALSE(plot.hasData);
}

TEST_F(Plot, DataSettersKeepTheirOwnCopies) {
  plot.SetNumDatasets(2);
  std::vector<double> x = {1.0, 2.0, 3.0};
  std::vector<float> y = {4.0f, 5.0f, 6.0f};
  plot.SetDatasetData(x.data(), y.data(), 3, 2);
  // Changes the caller's array after the call; the stored value read below must still be 1.
  x[0] = 99.0;
  EXPECT_TRUE(plot.hasData);
  const CWPlotDataset& dataset = plot.GetDataset(2);
  EXPECT_EQ(dataset.GetNumPoints(), 3);
  EXPECT_EQ(dataset.GetXPrecision(), CWPlotDataset::Precision::Double);
  EXPECT_EQ(dataset.GetYPrecision(), CWPlotDataset::Precision::Float);
  // The visitor takes auto parameters because the stored x may be float or double; here it gets
  // double x and float y.
  dataset.VisitValues([](auto xs, auto ys) {
    EXPECT_EQ(xs[0], 1.0);
    EXPECT_EQ(ys[2], 6.0f);
  });
  // A failed check leaves the dataset as it was.
  EXPECT_THROW(plot.SetDatasetData(x.data(), y.data(), -1, 2), CJError);
  EXPECT_EQ(plot.GetDataset(2).GetNumPoints(), 3);

  // The dataset number comes first, then the memory trace: this copies dataset 2 into trace 1.
  plot.SaveDatasetToMemory(2, 1);
  plot.SaveDatasetToMemory(1, 2);  // dataset 1 is empty: nothing is copied
  EXPECT_EQ(plot.GetMemoryTrace(1).GetNumPoints(), 3);
  EXPECT_TRUE(plot.GetMemoryTrace(2).IsEmpty());
  // Saving a trace does not show it. The flag arrays count from 0, the methods from 1, so this is
  // the flag of memory trace 1.
  EXPECT_FALSE(plot.memoryOn[0]);

  // Clearing empties the datasets and resets hasData but leaves the memory traces, so a saved
  // trace outlives its source.
  plot.ClearDatasets();
  EXPECT_FALSE(plot.hasData);
  EXPECT_TRUE(plot.GetDataset(2).IsEmpty());
  EXPECT_EQ(plot.GetMemoryTrace(1).GetNumPoints(), 3);
}

// Each dataset shows one style, so a recorded call can be traced to its dataset by kind and
// colour.
TEST_F(Plot, LinesSymbolsAndBarsLandOnTheirPixelsInDrawingOrder) {
  plot.SetNumDatasets(3);
  plot.gridOn = false;
  Set(1, {0.0f, 5.0f, 10.0f}, {0.0f, 5.0f, 10.0f});
  Set(2, {2.0f}, {4.0f});
  // The second bar is 0.01 high, right at the 0.1 % limit for a span of 10, so dataset 3 gives a
  // single fill.
  Set(3, {4.0f, 8.0f}, {6.0f, 0.01f});
  plot.lineOn = {true, false, false};
  plot.symbolOn = {false, true, false};
  plot.barOn = {false, false, true};
  // The width is in x units: the bar at 4 runs from 3 to 5, which is 157.9 to 218.5 in pixels. Its
  // edges come out as 158 and 219, while the line point at the same x of 5 lands on 218, as lines
  // round halves to even.
  plot.barWidth = 2.0;
  plot.SetDatasetColor(COLOR_RED, 2);
  plot.SetDatasetColor(COLOR_GREEN, 3);
  const std::vector<float> memoryX = {0.0f, 10.0f};
  const std::vector<float> memoryY = {10.0f, 0.0f};
  plot.SetMemoryDatasetData(memoryX.data(), memoryY.data(), 2, 1);
  plot.memoryOn[0] = true;

  const CWRecordingSurface surface = Draw(true);
  // Bars first: a bar stands on the y minimum; one within 0.1 % of the y span is left out.
  EXPECT_EQ(surface.CallsOf<CWRecordedFill>(),
            (std::vector<CWRecordedFill>{{{0, 0, 400, 300}, kBlack}, {{158, 110, 219, 260}, CWColors::GetRGBColor(COLOR_GREEN)}}));
  // Then the memory trace and the dataset lines, printer-wide; 5 * 30.3 + 67 = 218.5 rounds to even.
  EXPECT_EQ(surface.CallsOf<CWRecordedPolyline>(),
            (std::vector<CWRecordedPolyline>{{{{67, 10}, {370, 260}}, {CWColors::GetRGBColor(COLOR_ORANGE), 1}},
                                             {{{67, 260}, {218, 135}, {370, 10}}, {kYellow, 1}}}));
  // Then the plus signs, always thin.
  EXPECT_EQ(DataSegments(surface),
            (std::vector<CWRecordedSegments>{
                {{{{125, 160}, {131, 160}}, {{128, 157}, {128, 163}}}, {CWColors::GetRGBColor(COLOR_RED), 0}}}));
  // Axis labels and their marks lie between the background and the bars, so the bars' fill starts
  // a new run and the last three kinds belong to the data.
  const std::vector<std::size_t> order = KindSequence(surface);
  EXPECT_EQ(std::vector<std::size_t>(order.end() - 3, order.end()),
            (std::vector<std::size_t>{KindOf<CWRecordedFill>(), KindOf<CWRecordedPolyline>(),
                                      KindOf<CWRecordedSegments>()}));
}

TEST_F(Plot, BarsOnALogarithmicAxisReachHalfwayToTheirNeighbours) {
  plot.logX = true;
  plot.xMin = 1.0;
  plot.xMax = 100.0;  // 151.5 pixels a decade
  plot.lineOn[0] = false;
  plot.barOn[0] = true;
  Set(1, {1.0f, 10.0f, 100.0f}, {5.0f, 0.001f, 5.0f});  // the middle bar is too small to show
  const CWColorRef yellow = CWColors::GetRGBColor(COLOR_YELLOW);
  // Halfway is meant in values, not in pixels. Between 1 and 10 it is 5.5, and 67 + 151.5 *
  // log10(5.5) = 179.2; between 10 and 100 it is 55, which gives 330.7. The outer sides end at the
  // plot edges, 67 and 370. The middle bar still counts as a neighbour although it is not painted.
  EXPECT_EQ(Draw().CallsOf<CWRecordedFill>(),
            (std::vector<CWRecordedFill>{{{0, 0, 400, 300}, kBlack},
                                         {{67, 135, 179, 260}, yellow},
                                         {{331, 135, 370, 260}, yellow}}));
  Set(1, {10.0f}, {5.0f});  // a lone point has no neighbour to reach to
  // The one fill left is the background.
  EXPECT_EQ(Draw().CallsOf<CWRecordedFill>().size(), 1u);
}

TEST_F(Plot, MemoryTracesFollowTheFlagsOfTheirDataset) {
  plot.SetNumDatasets(2);
  Set(1, {1.0f, 2.0f}, {1.0f, 2.0f});
  Set(2, {1.0f, 2.0f}, {1.0f, 2.0f});
  // Memory trace 2 holds the points of dataset 1 but obeys the flags of dataset 2: the number of
  // the trace decides, not where its points came from.
  plot.SaveDatasetToMemory(1, 2);
  plot.memoryOn[1] = true;
  plot.lineOn[1] = false;
  plot.gridOn = false;
  // Dataset 2 has neither lines nor symbols: neither has memory trace 2.
  EXPECT_EQ(Draw().CallsOf<CWRecordedPolyline>().size(), 1u);
  plot.symbolOn[1] = true;
  const CWRecordingSurface surface = Draw();
  const auto symbols = DataSegments(surface);
  // One call is for memory trace 2 and one for dataset 2. The trace comes first, so where they
  // overlap the live data lies on top.
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0].pen.color, CWColors::GetRGBColor(COLOR_LIGHT_BLUE));
}

TEST_F(Plot, LegendNotationsAndBandBlocksStandWhereTheyBelong) {
  plot.SetNumDatasets(3);
  // All three need points, because drawing throws for a dataset in use that has none.
  for (int k = 1; k <= 3; ++k) Set(k, {1.0f, 2.0f}, {1.0f, 2.0f});
  plot.legendOn = true;
  plot.SetDatasetLabel("A", 1);
  // Dataset 2 gets no label and takes no room in the legend: "A" ends at 369 - 3 * 7 - 5 = 343,
  // directly beside "CCC".
  plot.SetDatasetLabel("CCC", 3);
  plot.SetDatasetColor(COLOR_RED, 1);
  plot.SetDatasetColor(COLOR_GREEN, 3);
  plot.topLeftNotationOn = plot.bottomLeftNotationOn = true;
  plot.SetTopRightNotation("TR");  // drawn whenever the notation pass runs
  // A bar character starts a new line, 12 pixels further down. The empty part between two bars
  // keeps its line, so the tops are 2, 14 and 38 with nothing at 26.
  plot.SetTopLeftNotation("RBW|1.0||MHz");
  // Bottom notations are stacked so that the last line ends 2 pixels above the lower edge: 300 - 2
  // - 12 = 286, and the line before it at 274.
  plot.SetBottomLeftNotation("a|b");
  // Both memory traces are switched on without points; their marks M1 and M2 are drawn all the
  // same, but no line is.
  plot.memoryOn = {true, true};
  const CWBackgroundBlock blocks[] = {{true, 2.0, 4.0, 3, 1},
                                      {true, 2.0, 4.0, 3, 4},  // hatch style 4 is not painted
                                      {false, 2.0, 4.0, 3, 0},
                                      {true, -5.0, -2.0, 5, 3}};  // collapses onto the left edge
  for (const CWBackgroundBlock& block : blocks) plot.blocks.AddItem(&block);

  const CWRecordingSurface surface = Draw();
  const CWColorRef red = CWColors::GetRGBColor(COLOR_RED);
  const CWColorRef blue = CWColors::GetRGBColor(COLOR_BLUE);
  EXPECT_EQ(surface.CallsOf<CWRecordedHatch>(),
            (std::vector<CWRecordedHatch>{{{128, 10, 188, 260}, CWHatch::Upward, red},
                                          {{67, 10, 67, 260}, CWHatch::Horizontal, blue}}));
  // The second call already belongs to the blue block, so the block with style 4 and the one
  // switched off draw no edges either. Grid and label marks follow and are not checked here.
  const auto segments = surface.CallsOf<CWRecordedSegments>();
  ASSERT_GE(segments.size(), 2u);
  EXPECT_EQ(segments[0], (CWRecordedSegments{{{{128, 260}, {128, 10}}, {{188, 260}, {188, 10}}}, {red, 0}}));
  EXPECT_EQ(segments[1], (CWRecordedSegments{{{{67, 260}, {67, 10}}, {{67, 260}, {67, 10}}}, {blue, 0}}));

  const CWFont font = plot.textFont;
  const CWColorRef white = CWColors::GetRGBColor(COLOR_WHITE);
  const CWTextAlign leftTop{CWHAlign::Left, CWVAlign::Top};
  // Dataset 3 rightmost; dataset 1 left of it by its 3 characters of 7 pixels and 5 pixels.
  const std::vector<CWRecordedText> expected = {
      {{369, 20}, "CCC", font, {CWHAlign::Right, CWVAlign::Baseline}, CWColors::GetRGBColor(COLOR_GREEN)},
      {{343, 20}, "A", font, {CWHAlign::Right, CWVAlign::Baseline}, red},
      {{370, 6}, "TR", font, {CWHAlign::Right, CWVAlign::Baseline}, white},
      {{2, 2}, "RBW", font, leftTop, white},
      {{2, 14}, "1.0", font, leftTop, white},
      {{2, 38}, "MHz", font, leftTop, white},
      {{2, 274}, "a", font, leftTop, white},
      {{2, 286}, "b", font, leftTop, white},
      {{398, 10}, "M1", font, {CWHAlign::Right, CWVAlign::Top}, CWColors::GetRGBColor(COLOR_ORANGE)},
      {{398, 22}, "M2", font, {CWHAlign::Right, CWVAlign::Top}, CWColors::GetRGBColor(COLOR_LIGHT_BLUE)},
  };
  const auto texts = surface.CallsOf<CWRecordedText>();
  ASSERT_GE(texts.size(), expected.size());
  // The axis labels are texts too and come earlier, so the comparison takes as many texts from the
  // end as are expected.
  EXPECT_EQ(std::vector<CWRecordedText>(texts.end() - static_cast<std::ptrdiff_t>(expected.size()), texts.end()),
            expected);

  // Background, blocks, grid and labels behind the data; legend and notations before it.
  const std::vector<std::size_t> order = KindSequence(surface);
  // The blue block's edges, the grid and the label marks merge into one run of segments, and the
  // labels, legend and notations into one run of text.
  const std::vector<std::size_t> expectedOrder = {
      KindOf<CWRecordedFill>(),     KindOf<CWRecordedHatch>(),    KindOf<CWRecordedSegments>(),
      KindOf<CWRecordedHatch>(),    KindOf<CWRecordedSegments>(), KindOf<CWRecordedText>(),
      KindOf<CWRecordedPolyline>()};
  EXPECT_EQ(order, expectedOrder);
}

TEST_F(Plot, LongTracesDrawInUnjoinedPiecesOf16000Points) {
  plot.gridOn = false;
  // The two counts lie on either side of the rule for a last piece: 16001 leaves one point over,
  // 16002 leaves two, the fewest that make a line.
  for (const int count : {16001, 16002}) {
    std::vector<float> x(static_cast<std::size_t>(count));
    std::vector<float> y(x.size());
    for (int i = 0; i < count; ++i) {
      x[static_cast<std::size_t>(i)] = 10.0f * static_cast<float>(i) / static_cast<float>(count - 1);
      // The values jump between 2 and 8, so each pixel column holds about 53 points at two
      // heights, which thinning has to cut down to a few.
      y[static_cast<std::size_t>(i)] = (i % 2 == 0) ? 2.0f : 8.0f;
    }
    Set(1, x, y);
    std::vector<int> px(x.size());
    std::vector<int> py(x.size());
    // MapToPoints needs the axes, and nothing has been drawn yet on the first pass to set them up.
    plot.ComputeAxes();
    plot.MapToPoints(x.data(), y.data(), px.data(), py.data(), count);
    const auto lines = Draw().CallsOf<CWRecordedPolyline>();
    // A last piece of one point is not drawn.
    ASSERT_EQ(lines.size(), count == 16001 ? 1u : 2u) << count;
    EXPECT_EQ(lines[0].points.front(), (CWPoint{px[0], py[0]}));
    // Thinning must keep the first and last point of a piece. Point 15999 ends the first piece and
    // 16000 starts the second, with no line between them.
    EXPECT_EQ(lines[0].points.back(), (CWPoint{px[15999], py[15999]}));
    EXPECT_LT(lines[0].points.size(), 16000u / 10);  // thinned to a few points per pixel column
    if (count == 16002) {
      EXPECT_EQ(lines[1].points, (std::vector<CWPoint>{{px[16000], py[16000]}, {px[16001], py[16001]}}));
    }
  }
  // One point draws no line but its symbol and bar.
  Set(1, {5.0f}, {5.0f});
  plot.symbolOn[0] = plot.barOn[0] = true;
  const CWRecordingSurface surface = Draw();
  EXPECT_TRUE(surface.CallsOf<CWRecordedPolyline>().empty());
  EXPECT_EQ(DataSegments(surface).size(), 1u);
  // The background and the bar.
  EXPECT_EQ(surface.CallsOf<CWRecordedFill>().size(), 2u);
}

TEST_F(Plot, DrawingFailuresNameTheirStepsAndKeepWhatWasPainted) {
  Set(1, {1.0f, 2.0f}, {1.0f, 2.0f});
  const std::string lines = "CWPlot2D::PlotDataWithLines\nCWPlot2D::PlotData\nCWPlot2D::DrawAll\n";
  // All cases draw into this one surface, so the calls pile up and the first one comes from the
  // first case.
  CWRecordingSurface surface;
  // The order matters, as each case starts from the settings the one before left. The trail names
  // the innermost function first.
  const ExpectedError cases[] = {
      {"dataset without data",
       [&] {
         // Dataset 1 still has points, so drawing goes past the background and fails when it
         // reaches the empty dataset 2.
         plot.SetNumDatasets(2);
         plot.DrawAll(surface, false);
       },
       0, "Null pointer to x data.", lines},
      {"trace colour",
       [&] {
         plot.SetNumDatasets(1);
         plot.datasetColor[0] = CWColors::kNumColors;
         plot.DrawAll(surface, false);
       },
       0, "Invalid color for plotting data.", lines},
      {"bar colour",
       [&] {
         // The trace colour is still the bad one of the last case. Bars are drawn before lines, so
         // the same colour now fails in the bar step.
         plot.barOn[0] = true;
         plot.DrawAll(surface, false);
       },
       0, "Invalid color for plotting data.", "CWPlot2D::PlotDataWithBars\nCWPlot2D::PlotData\nCWPlot2D::DrawAll\n"},
      {"dataset count",
       [&] {
         plot.datasetColor[0] = COLOR_YELLOW;
         plot.autoScaleY = true;
         // Written straight to the member, since SetNumDatasets would refuse 9 before anything is
         // drawn. ComputeAxes meets the count before the data steps do.
         plot.numDatasets = 9;
         plot.DrawAll(surface, false);
       },
       0, "Invalid number of data sets.", "CWPlot2D::ComputeAxes\nCWPlot2D::DrawAll\n"},
      {"axis type",
       [&] {
         plot.numDatasets = 1;
         plot.xAxisType = static_cast<AXIS_TYPE>(30);
         plot.DrawAll(surface, false);
       },
       0, "Invalid axis type.", "CJAxisScale::MakeAxisLabel\nCWPlot2D::ComputeAxes\nCWPlot2D::DrawAll\n"},
      {"background",
       [&] {
         plot.xAxisType = AXIS_TYPE::I;
         plot.backgroundColor = CWColors::kNumColors;
         plot.DrawAll(surface, false);
       },
       0, "Invalid color.", "CWColors::GetRGBColor\nCWPlot2D::EraseBackground\nCWPlot2D::DrawAll\n"},
  };
  ExpectErrors(cases);
  // The first failure came after the background, blocks, grid and labels were painted.
  EXPECT_EQ(std::get<CWRecordedFill>(surface.Calls().front()).rect, plot.drawRect);
}

TEST_F(Plot, ValuesAndPixelsConvertBothWays) {
  Set(1, {1.0f}, {1.0f});
  plot.ComputeAxes();
  struct Case {
    double x;
    double y;
    CWPoint pixel;
    bool inside;
    CWPoint clamped;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {5.0, 5.0, {219, 135}, true, {219, 135}},  // 218.5 and 135 (halves away from zero)
      {2.5, 2.5, {143, 198}, true, {143, 198}},
      {0.0, 10.0, {67, 10}, true, {67, 10}},
      {-1.0, 11.0, {38, -14}, false, {67, 10}},
      {20.0, -5.0, {673, 385}, false, {370, 260}},
      {nan, 5.0, {67, 135}, false, {67, 135}},
  };
  for (const Case& c : cases) {
    CWPoint pixel;
    // The pixel is filled in even when the result is false: x 20 gives 67 + 606 = 673, outside the
    // area. NaN counts as outside and takes the left edge, while its valid y keeps row 135.
    EXPECT_EQ(plot.ValueToPixel(c.x, c.y, pixel), c.inside) << c.x;
    EXPECT_EQ(pixel, c.pixel) << c.x << ", " << c.y;
    EXPECT_EQ(plot.ValueToPixelClamped(c.x, c.y), c.clamped) << c.x << ", " << c.y;
  }
  CWDataPoint value = plot.PixelToValue({219, 135});
  // A pixel gives the value at its own position, not the one it was rounded from: column 219 is
  // 152 of 303 pixels in, about 5.017. Row 135 is exactly half the height, so y comes back as 5.
  EXPECT_DOUBLE_EQ(value.x, 10.0 * 152.0 / 303.0);
  EXPECT_DOUBLE_EQ(value.y, 5.0);

  // The lines' mapping: limited to the axes, NaN on the left and bottom edges, halves to even.
  const float x[] = {5.0f, 15.0f, -1.0f, std::nanf(""), 2.5f};
  // Float x with double y, the reverse of the logarithmic call below, so both mixtures of
  // precision are run.
  const double y[] = {5.0, nan, 11.0, -3.0, 2.5};
  int px[5];
  int py[5];
  plot.MapToPoints(x, y, px, py, 5);
  // x 5 lies at 218.5 and gives 218 here but 219 from ValueToPixel. The two mappings round
  // differently, so their results cannot be swapped for one another.
  EXPECT_EQ(std::vector<int>(px, px + 5), (std::vector<int>{218, 370, 67, 67, 143}));
  EXPECT_EQ(std::vector<int>(py, py + 5), (std::vector<int>{135, 260, 10, 260, 198}));

  // Logarithmic axes: decades of 101 and 50 pixels.
  plot.logX = plot.logY = true;
  plot.xMin = 1.0;
  plot.xMax = 1000.0;
  plot.yMin = 0.001;
  plot.yMax = 100.0;
  // The axes have to be computed again after a change of scale or limits. The three decades of x
  // then share 303 pixels and the five of y share 250.
  plot.ComputeAxes();
  CWPoint pixel;
  EXPECT_TRUE(plot.ValueToPixel(10.0, 1.0, pixel));
  // 10 is one decade from the left, 67 + 101 = 168; 1 is two decades below the top, 10 + 2 * 50 =
  // 110.
  EXPECT_EQ(pixel, (CWPoint{168, 110}));
  EXPECT_EQ(plot.ValueToPixelClamped(10.0, 1.0), (CWPoint{168, 110}));
  value = plot.PixelToValue({168, 110});
  EXPECT_NEAR(value.x, 10.0, 1e-9);
  EXPECT_NEAR(value.y, 1.0, 1e-9);
  const double lx[] = {100.0, 0.5};
  const float ly[] = {0.01f, 1e6f};
  // 0.5 lies below the x minimum and 1e6 above the y maximum, so they stop at the edges 67 and 10.
  plot.MapToPoints(lx, ly, px, py, 2);
  EXPECT_EQ(std::vector<int>(px, px + 2), (std::vector<int>{269, 67}));
  EXPECT_EQ(std::vector<int>(py, py + 2), (std::vector<int>{210, 10}));

  // One element can serve as both outputs because each case must throw before anything is written.
  int out[1];
  const ExpectedError errors[] = {
      {"null input", [&] { plot.MapToPoints(static_cast<const float*>(nullptr), ly, out, out, 1); }, 0,
       "Null pointer to input data.", "CWPlot2D::MapToPoints\n"},
      {"null output", [&] { plot.MapToPoints(lx, ly, out, nullptr, 1); }, 0, "Null pointer to output data.",
       "CWPlot2D::MapToPoints\n"},
      {"no points", [&] { plot.MapToPoints(lx, ly, out, out, 0); }, 0, "Invalid number of input points.",
       "CWPlot2D::MapToPoints\n"},
  };
  ExpectErrors(errors);
}

TEST_F(Plot, DataFileIsATabbedTableWithCrLfInTheCLocale) {
  ScopedLocale german("de_DE.UTF-8");  // must not turn the decimal points into commas
  TempFolder folder;
  plot.SetNumDatasets(2);
  plot.xAxisType = AXIS_TYPE::Time;
  plot.yAxisType = AXIS_TYPE::MagnitudedBm;
  plot.xMax = 9e-7;
  const double x[] = {1.5e-7, 2.5e-7, -3e-9};
  const float y1[] = {-23.5f, 0.25f, 1e6f};
  const float y2[] = {1.0f, 2.0f, 3.0f};
  plot.SetDatasetData(x, y1, 3, 1);
  plot.SetDatasetData(x, y2, 3, 2);
  plot.SetDatasetLabel("Trace", 1);
  plot.ComputeAxes();
  const auto file = folder.Path() / "data.txt";
  plot.SaveDataToFile(file);
  // Double x is written with an exponent and 12 decimals, y with six decimals. The datasets share
  // one x column, and a label stands before the axis name in the header. The point at -3e-9 is
  // left of the axis and is written all the same.
  EXPECT_EQ(TempFolder::Read(file),
            "Time \tTrace Magnitude \tMagnitude \r\n"
            "1.500000000000E-07\t-23.500000\t1.000000\r\n"
            "2.500000000000E-07\t0.250000\t2.000000\r\n"
            "-3.000000000000E-09\t1000000.000000\t3.000000\r\n");

  // Float x is written with six plain decimals instead. The x axis still ends at 9e-7, so this
  // also shows that the axis limits do not filter the rows.
  const float xf[] = {1.0f, 2.0f, 3.0f};
  plot.SetNumDatasets(1);
  plot.SetDatasetData(xf, y2, 3, 1);
  // Saving to the same path replaces the file: no row of the first table may remain.
  plot.SaveDataToFile(file);
  EXPECT_EQ(TempFolder::Read(file),
            "Time \tTrace Magnitude \r\n1.000000\t1.000000\r\n2.000000\t2.000000\r\n3.000000\t3.000000\r\n");
}

TEST_F(Plot, DataFileFailuresWriteNothing) {
  TempFolder folder;
  const auto file = folder.Path() / "data.txt";
  // A plot without data returns quietly, while the cases below, which have some data, throw.
  plot.SaveDataToFile(file);  // without data nothing is written
  EXPECT_FALSE(std::filesystem::exists(file));

  plot.SetNumDatasets(2);
  std::vector<float> a(100, 1.0f);
  std::vector<float> b(101, 1.0f);
  plot.SetDatasetData(a.data(), a.data(), 100, 1);
  const std::string trail = "CWPlot2D::SaveDataToFile\n";
  // Each case builds on the one before. The counts still differ, 100 and 101, when the empty name
  // is tried, so the name is checked before the counts.
  const ExpectedError cases[] = {
      {"dataset 2 empty", [&] { plot.SaveDataToFile(file); }, 0, "Null pointer to x data.", trail},
      {"differing counts",
       [&] {
         plot.SetDatasetData(b.data(), b.data(), 101, 2);
         plot.SaveDataToFile(file);
       },
       0, "Attempt to write a file with differing number of points in the data sets.", trail},
      {"no name", [&] { plot.SaveDataToFile(""); }, 0, "Null pointer to file name.", trail},
      {"no folder",
       [&] {
         // Going back to one dataset removes the difference in counts, so the save gets as far as
         // creating the file. The missing folder is not created for it.
         plot.SetNumDatasets(1);
         plot.SaveDataToFile(folder.Path() / "missing" / "data.txt");
       },
       0, "Error creating output file.", trail},
  };
  ExpectErrors(cases);
  // The checks run before the file is created, so a refused save leaves no empty file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}
