// The plot engine on a real image: where its pixels land, and that thinning a long trace changes
// none of them.
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <random>
#include <vector>

#include "plots/CWColors.h"
#include "plots/CWPainterSurface.h"
#include "plots/CWPlot2D.h"
#include "plots/ShownColor.h"

namespace {

// Axes 0 ... 10 fixed, no grid: plot area 67, 10 to 370, 260 in a 400 x 300 image.
class PlotPixels : public ::testing::Test {
 protected:
  PlotPixels() {
    plot.drawRect = {0, 0, 400, 300};
    plot.autoScaleX = plot.autoScaleY = false;
    plot.xMax = plot.yMax = 10.0;
    plot.gridOn = false;
  }
  QImage Draw() {
    QImage image(400, 300, QImage::Format_RGB32);
    CWPainterSurface surface(image);
    plot.DrawAll(surface, false);
    return image;
  }

  CWPlot2D plot;
};

}  // namespace

TEST_F(PlotPixels, ASymbolLandsOnItsValue) {
  const float x[] = {2.0f};
  const float y[] = {4.0f};
  plot.SetDatasetData(x, y, 1, 1);
  plot.symbolOn[0] = true;
  const QImage image = Draw();
  // 67 + 2 * 30.3 = 127.6 and 260 - 4 * 25 = 160; arms of 3 pixels, their far ends left out.
  const QRgb yellow = Shown(9);
  for (int d = -3; d <= 2; ++d) {
    EXPECT_EQ(image.pixel(128 + d, 160), yellow) << d;
    EXPECT_EQ(image.pixel(128, 160 + d), yellow) << d;
  }
  EXPECT_EQ(image.pixel(131, 160), Shown(0));
  EXPECT_EQ(image.pixel(128, 163), Shown(0));
  EXPECT_EQ(image.pixel(129, 161), Shown(0));
}

TEST_F(PlotPixels, BandBlocksAndBarsFillTheirPixels) {
  const float x[] = {4.0f};
  const float y[] = {6.0f};
  plot.SetDatasetData(x, y, 1, 1);
  plot.barOn[0] = true;
  plot.lineOn[0] = false;
  plot.barWidth = 2.0;
  const CWBackgroundBlock block{true, 6.0, 8.0, 3, 3};
  plot.blocks.AddItem(&block);
  const QImage image = Draw();
  // The bar from (3, 6) to (5, 0): columns 158 to 218, rows 110 to 259.
  EXPECT_EQ(image.pixel(158, 110), Shown(9));
  EXPECT_EQ(image.pixel(218, 259), Shown(9));
  EXPECT_EQ(image.pixel(219, 200), Shown(0));
  EXPECT_EQ(image.pixel(157, 200), Shown(0));
  EXPECT_EQ(image.pixel(170, 260), Shown(0));
  // The block's edges at 249 and 309 from the bottom up to, not including, the top row.
  EXPECT_EQ(image.pixel(249, 260), Shown(3));
  EXPECT_EQ(image.pixel(309, 11), Shown(3));
  EXPECT_EQ(image.pixel(309, 10), Shown(0));
  // Horizontal hatch lines every 8 rows inside it.
  int hatchRows = 0;
  for (int row = 11; row < 260; ++row) hatchRows += image.pixel(280, row) == Shown(3) ? 1 : 0;
  EXPECT_GE(hatchRows, 249 / 8 - 1);
  EXPECT_LE(hatchRows, 249 / 8 + 1);
}

TEST_F(PlotPixels, ThinnedTracesPaintExactlyTheFullTrace) {
  // Traces of 40000 points over 303 pixel columns cross two piece boundaries; each shape stresses
  // another part of the thinning: noise, a random walk, plateaus of equal pixels, short runs, a tone,
  // one spike in a flat trace, points out of time order (searched point by point) and a NaN in x. Each
  // is drawn whole and zoomed into a part, where the points beyond the x limits pile up on the edges.
  constexpr int kCount = 40000;
  enum class Shape { Noise, Walk, Plateaus, Scatter, Overshoot, Tone, Spike, NaNTime };
  for (const bool zoomed : {false, true}) {
    for (const Shape shape : {Shape::Noise, Shape::Walk, Shape::Plateaus, Shape::Scatter, Shape::Overshoot,
                              Shape::Tone, Shape::Spike, Shape::NaNTime}) {
      std::mt19937 random(7);
      std::uniform_real_distribution<float> uniform(0.0f, 10.0f);
      std::normal_distribution<float> step(0.0f, 0.05f);
      std::vector<double> x(kCount);
      std::vector<float> y(kCount);
      float walk = 5.0f;
      for (int i = 0; i < kCount; ++i) {
        x[static_cast<std::size_t>(i)] = 10.0 * i / (kCount - 1);
        walk = std::clamp(walk + step(random), 0.0f, 10.0f);
        float v = 0.0f;
        switch (shape) {
          case Shape::Noise: v = uniform(random); break;
          case Shape::Walk: v = walk; break;
          case Shape::Plateaus: v = std::round(std::sin(i * 0.001f) * 4.0f) + 5.0f; break;
          case Shape::Scatter:
            x[static_cast<std::size_t>(i)] = uniform(random);
            v = uniform(random);
            break;
          case Shape::Overshoot: v = walk * 3.0f - 10.0f; break;  // runs along the plot edges
          case Shape::Tone: v = 5.0f + 4.0f * std::sin(i * 0.0037f); break;
          case Shape::Spike: v = i == 21111 ? 9.5f : 2.0f; break;
          case Shape::NaNTime:
            v = walk;
            if (i == 17000) x[static_cast<std::size_t>(i)] = std::nan("");
            break;
        }
        y[static_cast<std::size_t>(i)] = v;
      }
      plot.xMin = zoomed ? 5.2 : 0.0;
      plot.xMax = zoomed ? 5.6 : 10.0;
      plot.lineOn[0] = true;
      plot.SetDatasetData(x.data(), y.data(), kCount, 1);
      const QImage thinned = Draw();

      // The same picture with the trace drawn point by point in the unjoined pieces.
      plot.lineOn[0] = false;
      QImage full = Draw();
      std::vector<int> px(kCount);
      std::vector<int> py(kCount);
      plot.MapToPoints(x.data(), y.data(), px.data(), py.data(), kCount);
      {
        CWPainterSurface surface(full);
        for (int start = 0; start < kCount; start += CWPlot2D::kMaxPolylinePoints) {
          const int end = std::min(kCount, start + CWPlot2D::kMaxPolylinePoints);
          std::vector<CWPoint> piece;
          for (int i = start; i < end; ++i) piece.push_back({px[static_cast<std::size_t>(i)], py[static_cast<std::size_t>(i)]});
          surface.DrawPolyline(piece, {CWColors::GetRGBColor(9), 0});
        }
      }
      int differing = 0;
      for (int row = 0; row < 300; ++row) {
        for (int column = 0; column < 400; ++column) differing += thinned.pixel(column, row) != full.pixel(column, row);
      }
      EXPECT_EQ(differing, 0) << "shape " << static_cast<int>(shape) << (zoomed ? " zoomed" : "");
    }
  }
}

TEST_F(PlotPixels, AGridOfSamplesDrawsAsItsTimesCopiedInAndKeepsItsValues) {
  // A dataset over a grid of samples paints what the same times copied in as an array paint, reads
  // back those very times, and its y buffer is the one the caller wrote.
  constexpr int kCount = 30000;
  constexpr double kRateHz = 3000.0;
  constexpr double kOriginSec = -0.37;
  std::vector<double> times(kCount);
  std::vector<float> values(kCount);
  for (int i = 0; i < kCount; ++i) {
    times[static_cast<std::size_t>(i)] = static_cast<double>(i) / kRateHz + kOriginSec;
    values[static_cast<std::size_t>(i)] = 5.0f + 4.5f * std::sin(i * 0.01f) * std::cos(i * 0.0003f);
  }
  plot.SetDatasetData(times.data(), values.data(), kCount, 1);
  const QImage copied = Draw();
  const std::span<float> y = plot.DatasetOverGrid(CWSampleGrid(kOriginSec, kRateHz, kCount), 1);
  ASSERT_EQ(y.size(), static_cast<std::size_t>(kCount));
  std::copy(values.begin(), values.end(), y.begin());
  EXPECT_EQ(Draw(), copied);
  EXPECT_EQ(plot.GetDataset(1).GetXPrecision(), CWPlotDataset::Precision::Double);
  plot.GetDataset(1).VisitValues([&](const auto& x, auto yValues) {
    ASSERT_EQ(x.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) ASSERT_EQ(x[i], times[i]) << i;
    EXPECT_EQ(yValues[1234], values[1234]);
  });
}
