#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plots/CWColors.h"
#include "plots/CWPlot2D.h"
#include "plots/CWRecordingSurface.h"
#include "plots/SpectrumImageLabels.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A plot on a 400 x 300 drawing rectangle: plot area 67, 10 to 370, 260 with the default margins.
class PlotAxes : public ::testing::Test {
 protected:
  PlotAxes() { plot.drawRect = {0, 0, 400, 300}; }

  void SetY(std::vector<float> y) {
    std::vector<float> x(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i);
    plot.SetDatasetData(x.data(), y.data(), static_cast<int>(y.size()), 1);
  }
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
  SetY({std::nanf(""), 2.0f, -std::numeric_limits<float>::infinity(), 5.0f});
  plot.ComputeAxes();
  EXPECT_EQ(plot.yMin, 2.0);
  EXPECT_EQ(plot.yMax, 5.0);

  // Long enough for the vector scan, with NaN and infinite values throughout.
  std::vector<float> many(1001);
  for (std::size_t i = 0; i < many.size(); ++i) {
    many[i] = i % 7 == 0 ? std::nanf("") : static_cast<float>(i % 50) - 20.0f;
  }
  many[500] = std::numeric_limits<float>::infinity();
  many[997] = 33.0f;
  SetY(many);
  plot.ComputeAxes();
  EXPECT_EQ(plot.yMin, -20.0);
  EXPECT_EQ(plot.yMax, 33.0);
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
    plot.yMin = c.fixedMin;
    plot.yMax = c.fixedMax;
    SetY(c.values);
    plot.ComputeAxes();
    // Relative to the single-precision data.
    EXPECT_NEAR(plot.yMin, c.min, 1e-7 * std::fabs(c.max)) << c.what;
    EXPECT_NEAR(plot.yMax, c.max, 1e-7 * std::fabs(c.max)) << c.what;
    EXPECT_TRUE(std::isfinite(plot.yScale) && plot.yScale > 0.0) << c.what;
  }
}

TEST_F(PlotAxes, MarginsTakeTheirDefaultsOnceAndTheNotationRoom) {
  SetY({0.0f, 1.0f});
  plot.ComputeAxes();
  EXPECT_EQ(plot.plotArea, (CJRect{67, 10, 370, 260}));
  plot.margins.bottom = 76;
  plot.topRightNotationOn = true;  // only a top margin taken from the default grows
  plot.ComputeAxes();
  EXPECT_EQ(plot.plotArea, (CJRect{67, 10, 370, 224}));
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
  for (const int x : {97, 128, 158, 188, 219, 249, 279, 309, 340}) expected.push_back({{x, 260}, {x, 10}});
  for (const int y : {235, 210, 185, 160, 135, 110, 85, 60, 35}) expected.push_back({{67, y}, {370, y}});
  EXPECT_EQ(gridLines.segments, expected);

  std::vector<CWRecordedText> expectedTexts;
  const CWFont font = plot.textFont;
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
  expectedTexts.back().text = "1.0";
  expectedTexts.push_back({{23, 135}, "Q", plot.turnedFont, {CWHAlign::Center, CWVAlign::Bottom}, labels});
  EXPECT_EQ(surface.CallsOf<CWRecordedText>(), expectedTexts);

  const auto frames = surface.CallsOf<CWRecordedPolyline>();
  ASSERT_FALSE(frames.empty());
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
  plot.xMax = 10.0;
  texts = TextsOf(DrawTexts());
  EXPECT_EQ(texts[1], "2.00");
}

// A narrow span far from 0 shown in a large unit: every label differs from its neighbours, on the x
// and the y axis, at every label step.
TEST_F(PlotAxes, NeighbouringLabelsOfANarrowSpanDiffer) {
  plot.autoScaleX = plot.autoScaleY = false;
  SetY({0.5f});
  plot.xAxisType = plot.yAxisType = AXIS_TYPE::Frequency;
  const struct {
    const char* name;
    double min;
    double max;
  } spans[] = {{"100 kHz at 2.4 GHz", 2.4e9 - 50e3, 2.4e9 + 50e3}, {"1 Hz at 5.8 GHz", 5.8e9, 5.8e9 + 1.0}};
  // Plot areas up to 300 and over 500 pixels: labels every 5 and every 1 tenth.
  const CJRect drawRects[] = {{0, 0, 397, 230}, {0, 0, 700, 400}};
  for (const auto& span : spans) {
    for (const CJRect& drawRect : drawRects) {
      SCOPED_TRACE(std::string(span.name) + ", " + std::to_string(drawRect.right) + " pixels");
      plot.xMin = plot.yMin = span.min;
      plot.xMax = plot.yMax = span.max;
      plot.drawRect = drawRect;
      std::vector<std::string> xLabels;
      std::vector<std::string> yLabels;
      for (const CWRecordedText& t : DrawTexts()) {
        if (t.align.vertical == CWVAlign::Top && t.text.find('(') == std::string::npos) xLabels.push_back(t.text);
        if (t.align.vertical == CWVAlign::Baseline) yLabels.push_back(t.text);
      }
      for (const auto* labels : {&xLabels, &yLabels}) {
        ASSERT_GE(labels->size(), 3u);
        for (std::size_t i = 1; i < labels->size(); ++i) {
          EXPECT_NE((*labels)[i], (*labels)[i - 1]) << ::testing::PrintToString(*labels);
        }
      }
    }
  }
}

// The frequency axis of the spectrogram and persistence windows likewise.
TEST(SpectrumImageAxis, NeighbouringLabelsOfANarrowSpanDiffer) {
  const struct {
    const char* name;
    double faHz;
    double fbHz;
  } spans[] = {{"100 kHz at 2.4 GHz", 2.4e9 - 50e3, 2.4e9 + 50e3}, {"1 Hz at 5.8 GHz", 5.8e9, 5.8e9 + 1.0}};
  for (const auto& span : spans) {
    for (const int width : {250, 600}) {
      SCOPED_TRACE(std::string(span.name) + ", " + std::to_string(width) + " pixels");
      CWRecordingSurface surface;
      // The label area reaches 50 pixels past the image on either side, as in the windows.
      DrawSpectrumImageFreqAxis(surface, {50, 10, 50 + width, 310}, {0, 310, 100 + width, 350}, span.faHz,
                                span.fbHz, false, MakeColorRef(0, 0, 0));
      std::vector<std::string> labels;
      for (const CWRecordedText& t : surface.CallsOf<CWRecordedText>()) {
        if (t.text.find('(') == std::string::npos) labels.push_back(t.text);
      }
      ASSERT_GE(labels.size(), 3u);
      for (std::size_t i = 1; i < labels.size(); ++i) {
        EXPECT_NE(labels[i], labels[i - 1]) << ::testing::PrintToString(labels);
      }
    }
  }
}

namespace {

// Labels centred at their ticks, in drawing order, with the span each covers on the recording
// surface's font: the labels of a horizontal axis must not run into one another.
struct PlacedLabel {
  std::string text;
  int left;
  int right;
};

// Labels that run into their neighbour, or past the drawing's edges left and right.
std::vector<std::string> OverlapsOf(const std::vector<PlacedLabel>& labels, int left, int right) {
  // A space of at least this many pixels keeps two labels apart to the eye.
  constexpr int kSeparatingPx = 4;
  std::vector<std::string> overlaps;
  for (const PlacedLabel& label : labels) {
    if (label.left < left || label.right > right) overlaps.push_back(label.text + " past an edge");
  }
  for (std::size_t i = 1; i < labels.size(); ++i) {
    if (labels[i].text == labels[i - 1].text || labels[i].left - labels[i - 1].right < kSeparatingPx) {
      overlaps.push_back(labels[i - 1].text + " | " + labels[i].text);
    }
  }
  return overlaps;
}

PlacedLabel Placed(CWRecordingSurface& surface, const CWRecordedText& t) {
  const int width = surface.MeasureText(t.text, t.font).width;
  return {t.text, t.at.x - width / 2, t.at.x + width - width / 2};
}

}  // namespace

// A narrow span far from 0 on a 600-pixel axis: the labels both differ and fit, between each other and
// within the drawing, on the plots' x axis and on the frequency axis of the spectrum images.
TEST_F(PlotAxes, LabelsOfANarrowSpanFitTheirAxis) {
  plot.autoScaleX = plot.autoScaleY = false;
  SetY({0.5f});
  plot.xAxisType = AXIS_TYPE::Frequency;
  plot.drawRect = {0, 0, 697, 300};  // plot area 600 pixels wide
  const struct {
    const char* name;
    double min;
    double max;
  } spans[] = {{"1 Hz at 5.8 GHz", 5.8e9, 5.8e9 + 1.0},
               {"1 Hz at 5.80001 GHz", 5.80001e9 - 0.5, 5.80001e9 + 0.5},
               {"100 kHz at 2.4 GHz", 2.4e9 - 50e3, 2.4e9 + 50e3}};
  for (const auto& span : spans) {
    SCOPED_TRACE(span.name);
    plot.xMin = span.min;
    plot.xMax = span.max;
    CWRecordingSurface surface = Draw();
    std::vector<PlacedLabel> xLabels;
    for (const CWRecordedText& t : surface.CallsOf<CWRecordedText>()) {
      if (t.align.vertical == CWVAlign::Top && t.text.find('(') == std::string::npos) {
        xLabels.push_back(Placed(surface, t));
      }
    }
    EXPECT_GE(xLabels.size(), 3u);
    EXPECT_EQ(OverlapsOf(xLabels, 0, 697), std::vector<std::string>{});

    CWRecordingSurface image;
    DrawSpectrumImageFreqAxis(image, {50, 10, 650, 310}, {0, 310, 700, 350}, span.min, span.max, false,
                              MakeColorRef(0, 0, 0));
    std::vector<PlacedLabel> imageLabels;
    for (const CWRecordedText& t : image.CallsOf<CWRecordedText>()) {
      if (t.text.find('(') == std::string::npos) imageLabels.push_back(Placed(image, t));
    }
    EXPECT_GE(imageLabels.size(), 3u);
    EXPECT_EQ(OverlapsOf(imageLabels, 0, 700), std::vector<std::string>{});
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
    if (s.from.y == s.to.y) gridY.push_back(s.from.y);
  }
  // (bottom - 1) - k / 5 of 249 pixels.
  EXPECT_EQ(gridY, (std::vector<int>{259, 209, 159, 110, 60, 10}));
  std::vector<std::pair<std::string, int>> yLabels;
  for (const auto& t : surface.CallsOf<CWRecordedText>()) {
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
  EXPECT_EQ(segments[1].segments, (std::vector<CWSegment>{{{67, 260}, {67, 263}},
                                                          {{168, 260}, {168, 263}},
                                                          {{268, 260}, {268, 263}},
                                                          {{369, 260}, {369, 263}}}));
  std::vector<std::string> xLabels;
  for (const auto& t : logX.CallsOf<CWRecordedText>()) {
    if (t.at.y == 266) xLabels.push_back(t.text);
  }
  EXPECT_EQ(xLabels, (std::vector<std::string>{"1e0", "1e1", "1e2", "1e3"}));
}
