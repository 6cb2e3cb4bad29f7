/*
 * Checks how plot axes choose their limits and where their grid, ticks, labels and titles land.
 * The rounding functions are called directly first; then ComputeAxes and DrawAll run on a plot
 * whose data, axis types and limits were set beforehand. Drawing goes to a recording surface, from
 * which the tests read calls back by kind and in drawing order. The later tests measure text with
 * real fonts and apply general rules, such as labels matching their ticks and not colliding, to
 * plots and spectrum images. Cases within a PlotAxes test share one plot, so settings carry over
 * unless a case sets them again.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plots/CWColors.h"
#include "plots/CJAxisScale.h"
#include "plots/CWPainterSurface.h"
#include "plots/CWPlot2D.h"
#include "plots/CWRecordingSurface.h"
#include "core/NumberText.h"
#include "plots/SpectrumImageLabels.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A plot on a 400 x 300 drawing rectangle: plot area 67, 10 to 370, 260 with the default margins.
class PlotAxes : public ::testing::Test {
 protected:
  PlotAxes() { plot.drawRect = {0, 0, 400, 300}; }

  // The x values are the indexes 0, 1, 2 and so on, so a test about y gets an x range from 0 to
  // size - 1.
  void SetY(std::vector<float> y) {
    std::vector<float> x(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i);
    plot.SetDatasetData(x.data(), y.data(), static_cast<int>(y.size()), 1);
  }
  // The constant y of 0.5 keeps the other axis out of tests about x.
  void SetX(std::vector<float> x) {
    std::vector<float> y(x.size(), 0.5f);
    plot.SetDatasetData(x.data(), y.data(), static_cast<int>(x.size()), 1);
  }
  std::vector<CWRecordedText> DrawTexts() {
    CWRecordingSurface surface;
    plot.DrawAll(surface, false);
    return surface.CallsOf<CWRecordedText>();
  }
  CWRecordingSurface Draw() {
    CWRecordingSurface surface;
    plot.DrawAll(surface, false);
    return surface;
  }

  CWPlot2D plot;
};

std::vector<std::string> TextsOf(const std::vector<CWRecordedText>& texts) {
  std::vector<std::string> result;
  for (const auto& t : texts) result.push_back(t.text);
  return result;
}

}  // namespace

TEST(CWPlot2DRounding, AxisLimitsSpanTenRoundSteps) {
  struct Case {
    double min;
    double max;
    double step;
    double roundedMin;
    double roundedMax;
  };
  // A negative step lets the function search for one; a positive step is used as given. With step
  // 0.5, 0.3 ... 4.1 rounds outward to 0 ... 4.5, which is nine steps, and the tenth is added
  // below to give -0.5. With step 10, -87 ... -12 becomes -90 ... -10, eight steps, and grows by
  // one at both ends.
  const Case cases[] = {
      {0.0, 0.73, -1.0, 0.0, 0.8},     {-1.2, 3.4, -1.0, -1.5, 3.5},  {-0.7, 0.9, -1.0, -1.0, 1.0},
      {-20.0, -3.0, -1.0, -22.0, -2.0}, {-50.0, 50.0, -1.0, -50.0, 50.0}, {-87.0, -12.0, 10.0, -100.0, 0.0},
      {0.3, 4.1, 0.5, -0.5, 4.5},      {2.4e9, 2.5e9, -1.0, 2.4e9, 2.5e9}, {-3e-6, 5e-6, -1.0, -4e-6, 6e-6},
      {-500.0, -100.0, 10.0, -200.0, -100.0},  // ten steps at most: wider data is cut at the bottom
  };
  for (const Case& c : cases) {
    double min = c.min;
    double max = c.max;
    CWPlot2D::RoundAxisLimits(min, max, c.step);
    // The tolerance scales with the expected span, since the cases reach from microunits to
    // gigahertz.
    EXPECT_NEAR(min, c.roundedMin, 1e-9 * std::fabs(c.roundedMax - c.roundedMin)) << c.min << " ... " << c.max;
    EXPECT_NEAR(max, c.roundedMax, 1e-9 * std::fabs(c.roundedMax - c.roundedMin)) << c.min << " ... " << c.max;
  }
}

TEST(CWPlot2DRounding, SearchesEndOnValuesTheyCannotRound) {
  // Non-finite limits stay; equal and huge limits still end with a window around the data.
  double min = kNaN;
  double max = 1.0;
  CWPlot2D::RoundAxisLimits(min, max, -1.0);
  EXPECT_TRUE(std::isnan(min));
  min = 1.0;
  max = kInf;
  CWPlot2D::RoundAxisLimits(min, max, 10.0);
  EXPECT_EQ(max, kInf);
  // Each pair defeats a plain search for a step. The first two have no span. The span of -1e308
  // ... 1e308 exceeds the largest double and overflows to infinity. Near 1e20 neighbouring doubles
  // are 16384 apart, so a tenth of the 1e5 span is smaller than one representable step.
  const double finite[][2] = {{0.5, 0.5}, {1e300, 1e300}, {-1e308, 1e308}, {1e20, 1e20 + 1e5}};
  for (const auto& pair : finite) {
    min = pair[0];
    max = pair[1];
    CWPlot2D::RoundAxisLimits(min, max, -1.0);
    EXPECT_TRUE(std::isfinite(min) && std::isfinite(max)) << pair[0];
    EXPECT_LE(min, pair[0]);
    EXPECT_GE(max, pair[1]);
  }
  min = 0.3;
  max = 4.1;
  CWPlot2D::RoundAxisLimits(min, max, 0.0);  // a step of 0 searches like a negative one
  EXPECT_DOUBLE_EQ(min, -0.5);
  EXPECT_DOUBLE_EQ(max, 4.5);
}

TEST(CWPlot2DRounding, PhaseAxesTakeWholeTurnsOrKeepTheirData) {
  double min = -170.0;
  double max = 160.0;
  CWPlot2D::RoundPhaseAxisLimits(min, max);
  EXPECT_EQ(min, -180.0);
  EXPECT_EQ(max, 180.0);
  // For ranges other than a nearly full turn the exact limits are left open; what must hold is
  // that the data stays inside and the axis covers at least 180 degrees. The pairs include one
  // across 180, one beyond a whole turn from 0 and one without any span.
  const double others[][2] = {{-100.0, 60.0}, {10.0, 80.0}, {170.0, 190.0}, {-500.0, -400.0}, {0.0, 0.0}};
  for (const auto& pair : others) {
    min = pair[0];
    max = pair[1];
    CWPlot2D::RoundPhaseAxisLimits(min, max);
    EXPECT_LE(min, pair[0]) << pair[0] << " ... " << pair[1];
    EXPECT_GE(max, pair[1]) << pair[0] << " ... " << pair[1];
    EXPECT_GE(max - min, 180.0) << pair[0] << " ... " << pair[1];
  }
}

TEST_F(PlotAxes, AutomaticLimitsFollowTheAxisType) {
  struct Case {
    const char* what;
    AXIS_TYPE xType;
    AXIS_TYPE yType;
    std::vector<float> values;  // y values, or x values when the case is about x
    bool xValues;
    double min;
    double max;
  };
  // Values rounded for y can stay as they are for x, and the reverse. EVM on y starts at 0 and
  // gives 0 ... 5, where plain rounding of 0.3 ... 4.1 would begin at -0.5, while EVM on x keeps
  // -1 ... 4.1. Subcarriers start at 0 on x but keep their minimum of 3 on y. Limits taken
  // straight from the data are written as float literals, because 4.1f differs from 4.1 by more
  // than the 1e-9 tolerance.
  const Case cases[] = {
      {"EVM", AXIS_TYPE::Subcarrier, AXIS_TYPE::EVMPercent, {0.3f, 4.1f, 2.0f}, false, 0.0, 5.0},
      {"EVM step 1", AXIS_TYPE::Subcarrier, AXIS_TYPE::EVMPercent, {1.0f, 8.0f}, false, 0.0, 10.0},
      {"dBm step 10", AXIS_TYPE::Frequency, AXIS_TYPE::MagnitudedBm, {-87.0f, -12.0f}, false, -100.0, 0.0},
      {"dBm auto", AXIS_TYPE::Frequency, AXIS_TYPE::MagnitudedBm, {-20.0f, -3.0f}, false, -22.0, -2.0},
      // A constant envelope: ten steps of the labels' last decimal, not of the float values' jitter.
      {"dBm flat", AXIS_TYPE::Time, AXIS_TYPE::MagnitudedBm, {-10.000001f, -9.999999f}, false, -10.005, -9.995},
      {"phase", AXIS_TYPE::Time, AXIS_TYPE::Phase, {-170.0f, 160.0f}, false, -180.0, 180.0},
      {"I", AXIS_TYPE::Time, AXIS_TYPE::I, {0.0f, 0.73f}, false, 0.0, 0.8},
      {"time as is", AXIS_TYPE::I, AXIS_TYPE::Time, {1e-6f, 3e-6f}, false, 1e-6f, 3e-6f},
      {"subcarrier x", AXIS_TYPE::Subcarrier, AXIS_TYPE::EVMPercent, {3.0f, 40.0f}, true, 0.0, 40.0},
      {"subcarrier y", AXIS_TYPE::I, AXIS_TYPE::Subcarrier, {3.0f, 40.0f}, false, 3.0, 40.0},
      {"EVM x", AXIS_TYPE::EVMPercent, AXIS_TYPE::I, {-1.0f, 4.1f}, true, -1.0, 4.1f},
  };
  for (const Case& c : cases) {
    // Both types are set for each case because the plot still has those of the previous one, and
    // ComputeAxes reads them to choose the rounding.
    plot.xAxisType = c.xType;
    plot.yAxisType = c.yType;
    if (c.xValues) {
      SetX(c.values);
    } else {
      SetY(c.values);
    }
    plot.ComputeAxes();
    const double min = c.xValues ? plot.xMin : plot.yMin;
    const double max = c.xValues ? plot.xMax : plot.yMax;
    EXPECT_NEAR(min, c.min, 1e-9) << c.what;
    EXPECT_NEAR(max, c.max, 1e-9) << c.what;
  }
}

TEST_F(PlotAxes, LimitsSkipValuesThatAreNotFiniteAndStayDrawable) {
  plot.yAxisType = AXIS_TYPE::Magnitude;
  // Magnitude axes take the finite extremes unrounded, which lets the skipped NaN and infinity be
  // checked through exact limits.
  SetY({std::nanf(""), 2.0f, -std::numeric_limits<float>::infinity(), 5.0f});
  plot.ComputeAxes();
  EXPECT_EQ(plot.yMin, 2.0);
  EXPECT_EQ(plot.yMax, 5.0);

  // Long enough for the vector scan, with NaN and infinite values throughout.
  std::vector<float> many(1001);
  for (std::size_t i = 0; i < many.size(); ++i) {
    many[i] = i % 7 == 0 ? std::nanf("") : static_cast<float>(i % 50) - 20.0f;
  }
  // The pattern runs from -20 to 29, so a maximum of 33 proves two things: the infinity in the
  // middle was skipped, and the scan reached the value four places before the end. Neither index
  // is a multiple of 7, so neither replaces a NaN.
  many[500] = std::numeric_limits<float>::infinity();
  many[997] = 33.0f;
  SetY(many);
  plot.ComputeAxes();
  EXPECT_EQ(plot.yMin, -20.0);
  EXPECT_EQ(plot.yMax, 33.0);
  // The x run keeps the scattered NaN values and loses just the infinite one.
  many[500] = 0.0f;
  SetX(many);
  plot.xAxisType = AXIS_TYPE::Time;
  plot.ComputeAxes();
  EXPECT_EQ(plot.xMin, -20.0);
  EXPECT_EQ(plot.xMax, 33.0);

  plot.yMin = -3.0;
  plot.yMax = 7.0;
  SetY({std::nanf(""), std::nanf("")});  // nothing finite: the limits stay
  plot.ComputeAxes();
  EXPECT_EQ(plot.yMin, -3.0);
  EXPECT_EQ(plot.yMax, 7.0);

  struct Case {
    const char* what;
    bool log;
    bool autoScale;
    std::vector<float> values;
    double fixedMin;
    double fixedMax;
    double min;
    double max;
  };
  // Limits without a usable span are replaced. Equal values open by 10 percent to each side (2e-6
  // gives 1.8e-6 ... 2.2e-6), zero by 1, and an infinite fixed limit falls back to 0 ... 1.
  // Logarithmic axes ignore values that are not positive and go out to whole decades: 0.02 and 350
  // give 0.01 ... 1000. A lone 10 gets the decade above it, a fixed lower limit of 0 falls back to
  // 1 ... 10, and equal fixed limits of 5 open by a factor of ten each way.
  const Case cases[] = {
      {"equal", false, true, {2e-6f, 2e-6f}, 0, 0, 1.8e-6, 2.2e-6},
      {"equal zero", false, true, {0.0f}, 0, 0, -1.0, 1.0},
      {"fixed equal", false, false, {1.0f}, 5.0, 5.0, 4.5, 5.5},
      {"fixed infinite", false, false, {1.0f}, -kInf, 5.0, 0.0, 1.0},
      {"log decades", true, true, {0.02f, -4.0f, 350.0f}, 0, 0, 0.01, 1000.0},
      {"log one decade", true, true, {10.0f}, 0, 0, 10.0, 100.0},
      {"log fixed not positive", true, false, {1.0f}, 0.0, 100.0, 1.0, 10.0},
      {"log fixed equal", true, false, {1.0f}, 5.0, 5.0, 0.5, 50.0},
  };
  for (const Case& c : cases) {
    plot.logY = c.log;
    plot.autoScaleY = c.autoScale;
    // yMin and yMax are input and output of ComputeAxes: read as fixed limits when automatic
    // scaling is off, and overwritten with the limits in use. They therefore have to be set again
    // for each case.
    plot.yMin = c.fixedMin;
    plot.yMax = c.fixedMax;
    SetY(c.values);
    plot.ComputeAxes();
    // Relative to the single-precision data.
    EXPECT_NEAR(plot.yMin, c.min, 1e-7 * std::fabs(c.max)) << c.what;
    EXPECT_NEAR(plot.yMax, c.max, 1e-7 * std::fabs(c.max)) << c.what;
    // A zero, negative or infinite scale could not map values to pixels, so it is checked
    // whichever way the limits were obtained.
    EXPECT_TRUE(std::isfinite(plot.yScale) && plot.yScale > 0.0) << c.what;
  }
}

TEST_F(PlotAxes, MarginsTakeTheirDefaultsOnceAndTheNotationRoom) {
  SetY({0.0f, 1.0f});
  plot.ComputeAxes();
  EXPECT_EQ(plot.plotArea, (CJRect{67, 10, 370, 260}));
  // The first ComputeAxes has replaced the default markers by real margins, so later calls keep
  // what is stored: the bottom becomes 300 - 76 = 224, and the top stays at 10 although the
  // notation is now on.
  plot.margins.bottom = 76;
  plot.topRightNotationOn = true;  // only a top margin taken from the default grows
  plot.ComputeAxes();
  EXPECT_EQ(plot.plotArea, (CJRect{67, 10, 370, 224}));
  // A margin of -1 asks for the default again. This time the notation is on, so the top becomes 10
  // + 7 = 17.
  plot.margins.top = -1;
  plot.ComputeAxes();
  EXPECT_EQ(plot.plotArea, (CJRect{67, 17, 370, 224}));
}

TEST_F(PlotAxes, GridLabelsTitlesAndFrameStandAtTheirPixels) {
  plot.autoScaleX = plot.autoScaleY = false;  // I and Q from 0 to 1
  SetY({0.2f, 0.4f});
  const CWRecordingSurface surface = Draw();
  const CWColorRef grid = CWColors::GetRGBColor(COLOR_GREY);
  const CWColorRef labels = CWColors::GetRGBColor(COLOR_LIGHT_GREY);

  const auto segments = surface.CallsOf<CWRecordedSegments>();
  ASSERT_FALSE(segments.empty());
  const CWRecordedSegments& gridLines = segments.front();
  EXPECT_EQ(gridLines.pen, (CWPen{grid, 0}));
  std::vector<CWSegment> expected;
  // The grid divides the full 303 by 250 pixels into tenths and leaves out the ends, where the
  // frame runs. The second vertical line lies at 67 + 60.6 = 127.6 and rounds to 128.
  for (const int x : {97, 128, 158, 188, 219, 249, 279, 309, 340}) expected.push_back({{x, 260}, {x, 10}});
  for (const int y : {235, 210, 185, 160, 135, 110, 85, 60, 35}) expected.push_back({{67, y}, {370, y}});
  EXPECT_EQ(gridLines.segments, expected);

  std::vector<CWRecordedText> expectedTexts;
  const CWFont font = plot.textFont;
  // Labels spread over one pixel less than the grid, from 67 to 369: 0.2 belongs at 67 + 60.4 =
  // 127.4 and rounds to 127, one pixel left of its grid line.
  const std::pair<int, const char*> xLabels[] = {{67, "0.0"},  {127, "0.2"}, {188, "0.4"},
                                                 {248, "0.6"}, {309, "0.8"}, {369, "1.0"}};
  for (const auto& [x, text] : xLabels) {
    expectedTexts.push_back({{x, 266}, text, font, {CWHAlign::Center, CWVAlign::Top}, labels});
  }
  expectedTexts.push_back({{218, 280}, "I", font, {CWHAlign::Center, CWVAlign::Top}, labels});
  // Baselines half an ascent (11 / 2) below the tick heights.
  const int yTicks[] = {260, 235, 210, 185, 160, 136, 111, 86, 61, 36, 11};
  for (int j = 0; j <= 10; ++j) {
    expectedTexts.push_back({{64, yTicks[j] + 5}, "0." + std::to_string(j), font,
                             {CWHAlign::Right, CWVAlign::Baseline}, labels});
  }
  // The loop writes "0.10" for j = 10, which is corrected here to the label of the upper limit.
  expectedTexts.back().text = "1.0";
  expectedTexts.push_back({{23, 135}, "Q", plot.turnedFont, {CWHAlign::Center, CWVAlign::Bottom}, labels});
  // Comparing whole vectors also fixes the drawing order: x labels, x title, y labels, y title.
  // Other tests here count on the x labels coming first.
  EXPECT_EQ(surface.CallsOf<CWRecordedText>(), expectedTexts);

  const auto frames = surface.CallsOf<CWRecordedPolyline>();
  ASSERT_FALSE(frames.empty());
  // The frame is the last polyline drawn and repeats its first point to close itself.
  EXPECT_EQ(frames.back().points, (std::vector<CWPoint>{{67, 260}, {370, 260}, {370, 10}, {67, 10}, {67, 260}}));
  EXPECT_EQ(frames.back().pen, (CWPen{grid, 0}));
}

TEST_F(PlotAxes, LabelStepFollowsThePlotAreaSize) {
  plot.autoScaleX = plot.autoScaleY = false;
  SetY({0.5f});
  struct Case {
    CJRect drawRect;
    std::size_t xLabels;
    std::size_t yLabels;
  };
  // Plot widths 300 / 301 / 100 / 500 / 501 and heights 80 / 130 / 131 / 230 / 231.
  const Case cases[] = {{{0, 0, 397, 130}, 3, 2},  {{0, 0, 398, 180}, 6, 3},  {{0, 0, 197, 181}, 2, 6},
                        {{0, 0, 597, 280}, 6, 6},  {{0, 0, 598, 281}, 11, 11}};
  for (const Case& c : cases) {
    plot.drawRect = c.drawRect;
    const auto texts = DrawTexts();
    std::size_t x = 0;
    std::size_t y = 0;
    for (const auto& t : texts) {
      // Alignment tells the texts apart: x labels and the x title hang from their top, so the
      // title "I" is excluded by its text, while y labels stand on a baseline.
      if (t.align.vertical == CWVAlign::Top && t.text != "I") ++x;
      if (t.align.vertical == CWVAlign::Baseline) ++y;
    }
    EXPECT_EQ(x, c.xLabels) << c.drawRect.right;
    EXPECT_EQ(y, c.yLabels) << c.drawRect.bottom;
  }
}

TEST_F(PlotAxes, UnitsAndDecimalsOfTheLabels) {
  plot.autoScaleX = plot.autoScaleY = false;
  SetY({0.5f});
  plot.xAxisType = AXIS_TYPE::Frequency;
  plot.xMin = 2.4e9;
  plot.xMax = 2.5e9;
  plot.drawRect = {0, 0, 247, 300};  // 150 pixels wide
  auto texts = TextsOf(DrawTexts());
  // The number of decimals follows the label step, not the axis type: three labels are 0.05 GHz
  // apart and need two decimals, whereas the two labels at 100 pixels are 0.1 GHz apart and need
  // one.
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
            (std::vector<std::string>{"2.40", "2.45", "2.50", "Frequency (GHz)"}));
  plot.drawRect = {0, 0, 197, 300};  // 100 pixels wide
  texts = TextsOf(DrawTexts());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
            (std::vector<std::string>{"2.4", "2.5", "Frequency (GHz)"}));

  plot.xAxisType = AXIS_TYPE::Time;
  plot.xMin = 0.0;
  plot.xMax = 1e-6;
  plot.drawRect = {0, 0, 400, 300};
  texts = TextsOf(DrawTexts());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 7),
            (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "Time (microsec)"}));
  EXPECT_EQ(plot.xUnitDivisor, 1e-6);

  plot.xAxisType = AXIS_TYPE::PowerAboveAverage;  // always two decimals
  // xMin is still 0 from the time axis above, so the labels are 2 apart and the second one reads
  // 2.00.
  plot.xMax = 10.0;
  texts = TextsOf(DrawTexts());
  EXPECT_EQ(texts[1], "2.00");
}

namespace {

// A label as drawn with real fonts: its text, its box on the drawing and the pixel of its tick.
struct DrawnLabel {
  std::string text;
  CJRect box;
  int tickPx = 0;
};

// Turns an anchor point into a box: a text 40 pixels wide anchored at x = 100 covers 80 to 120
// when centred and 60 to 100 when right-aligned. The anchor's y is taken as the top edge, so the
// vertical extent applies to top-aligned texts; for others only the left and right edges can be
// used.
CJRect BoxOf(CWDrawSurface& measuring, const CWRecordedText& t) {
  const CWTextExtent extent = measuring.MeasureText(t.text, t.font);
  const int left = t.align.horizontal == CWHAlign::Center  ? t.at.x - extent.width / 2
                   : t.align.horizontal == CWHAlign::Right ? t.at.x - extent.width
                                                           : t.at.x;
  return {left, t.at.y, left + extent.width, t.at.y + extent.height};
}

// The comparisons are strict, so boxes that merely share an edge do not overlap.
bool Overlap(const CJRect& a, const CJRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What is wrong with the labels of a horizontal axis from first to last (in the unit of divisor) whose
// ticks lie from axisLeft to axisRight: a label that is not the value at its tick (within the half
// pixel the tick is rounded by), labels whose values are not a round step apart, neighbours closer
// than kSeparatingPx, a label past the drawing's edges or over another text (titles, notations).
std::vector<std::string> FaultsOf(const std::vector<DrawnLabel>& labels, double first, double last, double divisor,
                                  int axisLeft, int axisRight, int drawLeft, int drawRight,
                                  const std::vector<CJRect>& others) {
  constexpr int kSeparatingPx = 4;
  std::vector<std::string> faults;
  const double perPixel = (last - first) / (axisRight - axisLeft);
  for (const DrawnLabel& label : labels) {
    // Labels are written in the axis unit, so the divisor brings them back to hertz or seconds
    // before the comparison with first and last.
    const double shown = std::stod(label.text) * divisor;
    const double atTick = first + (label.tickPx - axisLeft) * perPixel;
    // Half a pixel of a 20 MHz span over 299 pixels is about 33 kHz. The relative part covers the
    // floating-point error of values near several gigahertz.
    if (std::fabs(shown - atTick) > 0.5 * std::fabs(perPixel) + 1e-9 * std::fabs(atTick)) {
      faults.push_back(label.text + " marks " + FormatFixed(atTick / divisor, 12));
    }
    if (label.box.left < drawLeft || label.box.right > drawRight) faults.push_back(label.text + " past an edge");
    for (const CJRect& other : others) {
      if (Overlap(label.box, other)) faults.push_back(label.text + " over another text");
    }
  }
  // The labels' values in units of their last digit, exactly.
  std::vector<long long> digits;
  // Dropping the decimal point makes the steps integers, free of rounding: 2.40 and 2.45 become
  // 240 and 245, a step of 5. This needs all labels of an axis to have the same number of
  // decimals.
  for (const DrawnLabel& label : labels) {
    std::string whole = label.text;
    whole.erase(std::remove(whole.begin(), whole.end(), '.'), whole.end());
    digits.push_back(std::stoll(whole));
  }
  for (std::size_t i = 1; i < labels.size(); ++i) {
    if (labels[i].box.left - labels[i - 1].box.right < kSeparatingPx) {
      faults.push_back(labels[i - 1].text + " | " + labels[i].text);
    }
    long long step = digits[i] - digits[i - 1];
    while (step > 0 && step % 10 == 0) step /= 10;
    // With trailing zeros removed, a step must be 1, 2 or 5: 20 and 50 pass, 25 does not, and
    // neither do repeated or falling labels. From the third label on, the step must also equal the
    // one before it.
    if ((step != 1 && step != 2 && step != 5) || (i > 1 && digits[i] - digits[i - 1] != digits[i - 1] - digits[i - 2])) {
      faults.push_back(labels[i - 1].text + " to " + labels[i].text + " is not a round step");
    }
  }
  return faults;
}

struct AxisSpan {
  // The name is not owned, so the string it points to must outlive the span.
  const char* name;
  double first;
  double last;
};

// Spectra of 1.25 Hz to 20 MHz around 0 Hz, 1, 2.4 and 5.8 GHz, and waveforms of 1 ms to 1 s (their
// last sample one sample before the end).
std::vector<AxisSpan> FrequencySpans() {
  // The names are built once and kept for the whole run, because the returned spans point into
  // these strings. Nothing is added to the vector afterwards, which keeps the pointers valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const char* centre : {"0 Hz", "1 GHz", "2.4 GHz", "5.8 GHz"}) {
      for (const char* span : {"1.25 Hz", "12.5 Hz", "8 kHz", "240 kHz", "1 MHz", "20 MHz"}) {
        n.push_back(std::string(span) + " at " + centre);
      }
    }
    return n;
  }();
  std::vector<AxisSpan> spans;
  std::size_t i = 0;
  for (const double centre : {0.0, 1e9, 2.4e9, 5.8e9}) {
    for (const double span : {1.25, 12.5, 8e3, 240e3, 1e6, 20e6}) {
      // The names are matched by position, so these loops must visit centres and spans in the same
      // order and number as the lists above.
      spans.push_back({names[i++].c_str(), centre - span / 2, centre + span / 2});
    }
  }
  return spans;
}

class AxisLabels : public ::testing::Test {
 protected:
  // The small image exists to give the painter surface something to measure text on. It has to be
  // declared before measuring_, which is constructed from it and must be destroyed first.
  QImage canvas_{8, 8, QImage::Format_RGB32};
  CWPainterSurface measuring_{canvas_};
};

}  // namespace

// The x axis of the plots, with the spectrum window's "Span" notation beside its first label, at four
// window widths: every label reads the value at its tick, the labels a round step apart, none over
// another or a title, none past the window.
TEST_F(AxisLabels, PlotLabelsReadTheValuesAtTheirTicks) {
  std::vector<AxisSpan> spans = FrequencySpans();
  for (const double seconds : {1e-3, 1e-2, 0.1, 1.0}) spans.push_back({"waveform", 0.0, seconds * (1.0 - 1e-6)});
  for (const AxisSpan& span : spans) {
    for (const int width : {397, 700, 1000, 1600}) {
      SCOPED_TRACE(std::string(span.name) + " " + std::to_string(span.last - span.first) + ", " +
                   std::to_string(width) + " pixels");
      CWPlot2D plot;
      // Automatic scaling is off so that the limits set below are used; the two data points only
      // give the plot something to draw.
      plot.autoScaleX = plot.autoScaleY = false;
      const std::vector<float> x{0.0f, 1.0f};
      const std::vector<float> y{-50.0f, -40.0f};
      plot.SetDatasetData(x.data(), y.data(), 2, 1);
      plot.xAxisType = std::string(span.name) == "waveform" ? AXIS_TYPE::Time : AXIS_TYPE::Frequency;
      plot.yAxisType = AXIS_TYPE::MagnitudedBm;
      plot.xMin = span.first;
      plot.xMax = span.last;
      plot.yMin = -80.0;
      plot.yMax = 20.0;
      plot.bottomLeftNotationOn = true;
      plot.SetBottomLeftNotation("Span|240.00|kHz");
      plot.drawRect = {0, 0, width, width * 7 / 10};
      // The recording surface is given the same measuring surface that BoxOf uses, so the plot
      // chooses its label step from the text widths the checks are made with.
      CWRecordingSurface surface(measuring_);
      plot.DrawAll(surface, false);
      const CJRect& a = plot.plotArea;

      std::vector<int> ticks;
      for (const CWRecordedSegments& s : surface.CallsOf<CWRecordedSegments>()) {
        // Ticks are recognised by their shape: they start on the lower edge and go 3 pixels down.
        // Grid lines may start on the same edge but run upwards.
        if (!s.segments.empty() && s.segments.front().from.y == a.bottom && s.segments.front().to.y == a.bottom + 3) {
          for (const CWSegment& tick : s.segments) ticks.push_back(tick.from.x);
        }
      }
      std::vector<DrawnLabel> labels;
      std::vector<CJRect> others;
      for (const CWRecordedText& t : surface.CallsOf<CWRecordedText>()) {
        const CJRect box = BoxOf(measuring_, t);
        if (t.align.vertical == CWVAlign::Top && t.at.y == a.bottom + 6) {
          // Labels and ticks are paired by drawing order. The -1 keeps the index in range if there
          // are more labels than ticks, which the size check below then reports.
          labels.push_back({t.text, box, labels.size() < ticks.size() ? ticks[labels.size()] : -1});
        } else if (t.align.vertical != CWVAlign::Baseline) {
          others.push_back(box);  // the x title and the notation's lines
        }
      }
      ASSERT_EQ(labels.size(), ticks.size());
      // A short axis may have room for one long label only.
      EXPECT_GE(labels.size(), width > 397 ? 2u : 1u);
      // The last value of a plot axis belongs to the pixel before the right edge of the plot area,
      // hence a.right - 1.
      EXPECT_EQ(FaultsOf(labels, span.first, span.last, plot.xUnitDivisor, a.left, a.right - 1, plot.drawRect.left,
                         plot.drawRect.right, others),
                std::vector<std::string>{});
    }
  }
}

// The frequency axis of the spectrogram and persistence images, whose window ends 30 pixels past the
// image while the label area reaches 50 (the width of their saved pictures).
TEST_F(AxisLabels, SpectrumImageLabelsReadTheValuesAtTheirTicks) {
  for (const AxisSpan& span : FrequencySpans()) {
    for (const int width : {250, 600, 841, 1441}) {
      SCOPED_TRACE(std::string(span.name) + ", " + std::to_string(width) + " pixels");
      // The label area is 20 pixels wider than the window on the right. Passing windowRight as the
      // limit to FaultsOf catches a label that fits the area but would be cut off by the window.
      const CJRect image{129, 10, 129 + width, 310};
      const CJRect area{image.left - 50, image.bottom, image.right + 50, image.bottom + 40};
      const int windowRight = image.right + 30;
      CWRecordingSurface surface(measuring_);
      DrawSpectrumImageFreqAxis(surface, image, area, windowRight, span.first, span.last, true, MakeColorRef(0, 0, 0));
      std::vector<int> ticks;
      for (const CWRecordedLine& line : surface.CallsOf<CWRecordedLine>()) ticks.push_back(line.from.x);
      std::vector<DrawnLabel> labels;
      std::vector<CJRect> others;
      for (const CWRecordedText& t : surface.CallsOf<CWRecordedText>()) {
        if (t.at.y == image.bottom + 5) {
          labels.push_back({t.text, BoxOf(measuring_, t), labels.size() < ticks.size() ? ticks[labels.size()] : -1});
        } else {
          others.push_back(BoxOf(measuring_, t));
        }
      }
      ASSERT_EQ(labels.size(), ticks.size());
      EXPECT_GE(labels.size(), width > 250 ? 2u : 1u);
      // No plot object holds the unit here, so the divisor is taken from the same axis label
      // function that names the axis.
      const double divisor = CJAxisScale::MakeAxisLabel(AXIS_TYPE::Frequency, span.first, span.last).divisor;
      // Unlike in the plots, the last value belongs to image.right itself, so nothing is
      // subtracted.
      EXPECT_EQ(FaultsOf(labels, span.first, span.last, divisor, image.left, image.right, area.left, windowRight,
                         others),
                std::vector<std::string>{});
    }
  }
}

// The side axes of the images (the spectrogram's time, the persistence's power): every label is a
// tick's value a round step from its neighbours, and none runs under the turned title beside it.
TEST_F(AxisLabels, SpectrumImageSideLabelsLeaveTheirTitleFree) {
  const struct {
    const char* name;
    double first;
    double last;
    AXIS_TYPE type;
    std::size_t fewestLabels;  // on 300 pixels and more
  } axes[] = {{"1 ms", 2.5e-4, 1.25e-3, AXIS_TYPE::Time, 2},
              {"1 s", 0.0, 0.999999, AXIS_TYPE::Time, 2},
              {"3,200 s", 1.6, 3115.2, AXIS_TYPE::Time, 2},
              // "10.0005" and its like are all too wide to leave the title free: no label at all.
              {"1 ms at 10 s", 10.0, 10.001, AXIS_TYPE::Time, 0},
              {"-100 ... 0 dBm", -100.0, 0.0, AXIS_TYPE::MagnitudedBm, 2},
              {"-97.3 ... 3.9 dBm", -97.3, 3.9, AXIS_TYPE::MagnitudedBm, 2}};
  for (const auto& axis : axes) {
    for (const int height : {100, 300, 650, 950}) {
      SCOPED_TRACE(std::string(axis.name) + ", " + std::to_string(height) + " pixels");
      const CJRect image{129, 10, 829, 10 + height};
      const CJRect area{image.left - 61, image.top, image.left - 1, image.bottom};
      const CJAxisLabel title = CJAxisScale::MakeAxisLabel(axis.type, axis.first, axis.last);
      CWRecordingSurface surface(measuring_);
      DrawSpectrumImageSideAxis(surface, image, area, axis.first, axis.last, title, true, MakeColorRef(0, 0, 0));
      const CWFontMetrics metrics = measuring_.GetFontMetrics(kSpectrumImageFont);
      // The title is turned, so the height of its font is the width it takes up from the left edge
      // of the area.
      const int titleRight = area.left + measuring_.GetFontMetrics(kSpectrumImageTurnedFont).Height();
      std::vector<double> values;
      for (const CWRecordedText& t : surface.CallsOf<CWRecordedText>()) {
        if (t.text == title.text) continue;
        const CJRect box = BoxOf(measuring_, t);
        EXPECT_GT(box.left, titleRight) << t.text;
        EXPECT_LE(box.right, area.right) << t.text;
        values.push_back(std::stod(t.text));
        EXPECT_GE(values.back() * title.divisor, std::min(axis.first, axis.last) - 1e-9) << t.text;
        EXPECT_LE(values.back() * title.divisor, std::max(axis.first, axis.last) + 1e-9) << t.text;
        // The text's top edge is its baseline minus the ascent; it may rise above the image by no
        // more than one text height.
        EXPECT_GE(t.at.y - metrics.ascent, image.top - metrics.Height()) << t.text;
      }
      // At 100 pixels a single label is enough, and an axis allowed to have none stays at 0.
      EXPECT_GE(values.size(), height >= 300 ? axis.fewestLabels : std::min<std::size_t>(axis.fewestLabels, 1));
      // An even step shows from three labels on; with fewer, the loop has nothing to compare.
      for (std::size_t i = 2; i < values.size(); ++i) {
        EXPECT_NEAR(values[i] - values[i - 1], values[i - 1] - values[i - 2], 1e-9 * std::fabs(values[i])) << i;
      }
    }
  }
}

TEST_F(PlotAxes, LogarithmicAxesLabelTheirDecades) {
  // The CCDF window: percent of time from 0.001 to 100, logarithmic.
  plot.autoScaleY = false;
  plot.logY = true;
  plot.yMin = 0.001;
  plot.yMax = 100.0;
  plot.yAxisType = AXIS_TYPE::PercentTime;
  plot.xAxisType = AXIS_TYPE::PowerAboveAverage;
  SetY({1.0f, 10.0f});
  const CWRecordingSurface surface = Draw();
  std::vector<int> gridY;
  const auto gridLines = surface.CallsOf<CWRecordedSegments>().front();
  for (const CWSegment& s : gridLines.segments) {
    // The same call holds vertical and horizontal grid lines; equal y at both ends picks out the
    // horizontal ones, one for each decade including the limits.
    if (s.from.y == s.to.y) gridY.push_back(s.from.y);
  }
  // (bottom - 1) - k / 5 of 249 pixels.
  EXPECT_EQ(gridY, (std::vector<int>{259, 209, 159, 110, 60, 10}));
  std::vector<std::pair<std::string, int>> yLabels;
  for (const auto& t : surface.CallsOf<CWRecordedText>()) {
    // Subtracting the half ascent of 5 turns a baseline back into the height of its tick, to be
    // compared with the grid.
    if (t.align.vertical == CWVAlign::Baseline) yLabels.emplace_back(t.text, t.at.y - 5);
  }
  EXPECT_EQ(yLabels, (std::vector<std::pair<std::string, int>>{
                         {"1e-3", 259}, {"1e-2", 209}, {"1e-1", 159}, {"1", 110}, {"10", 60}, {"100", 10}}));

  // A logarithmic x axis gets decade tick marks and "1e%d" labels.
  plot.logX = true;
  plot.autoScaleX = false;
  plot.xMin = 1.0;
  plot.xMax = 1000.0;
  const CWRecordingSurface logX = Draw();
  const auto segments = logX.CallsOf<CWRecordedSegments>();
  ASSERT_GE(segments.size(), 2u);
  // The second group of segments holds the ticks, after the grid. Three decades share 302 pixels,
  // so 10 lies at 67 + 100.7 = 167.7 and is drawn at 168.
  EXPECT_EQ(segments[1].segments, (std::vector<CWSegment>{{{67, 260}, {67, 263}},
                                                          {{168, 260}, {168, 263}},
                                                          {{268, 260}, {268, 263}},
                                                          {{369, 260}, {369, 263}}}));
  std::vector<std::string> xLabels;
  for (const auto& t : logX.CallsOf<CWRecordedText>()) {
    // Labels are drawn 6 pixels below the plot area's lower edge at 260; the axis title stands
    // further down and is left out.
    if (t.at.y == 266) xLabels.push_back(t.text);
  }
  EXPECT_EQ(xLabels, (std::vector<std::string>{"1e0", "1e1", "1e2", "1e3"}));
}
