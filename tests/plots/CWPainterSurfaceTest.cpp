/*
 * Checks pixel by pixel what drawing through CWPainterSurface leaves in a QImage. Most tests pass
 * a drawing callback to Paint, which runs it on a fresh black image and returns the result, then
 * probe that image with Painted and IsSet or read its pixels directly. The inversion, worker
 * thread and null image tests build their own image and surface, because they need a coloured
 * background, a second surface, another thread or a failing constructor. No state is shared
 * between tests.
 */
#include "plots/CWPainterSurface.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "core/CJError.h"
#include "plots/CWBitmap.h"
#include "plots/CWColorMap.h"
#include "plots/CWColors.h"
#include "plots/CWPlot2D.h"

namespace {

constexpr CWColorRef kWhite = MakeColorRef(255, 255, 255);
constexpr CWColorRef kRed = MakeColorRef(255, 0, 0);
constexpr QRgb kWhitePixel = 0xFFFFFFFFu;
constexpr QRgb kBlackPixel = 0xFF000000u;

// The surface exists only while the callback runs, so measurements made through it must be carried
// out by reference capture. The black fill is what lets Painted tell touched pixels from untouched
// ones.
QImage Paint(int width, int height, const std::function<void(CWDrawSurface&)>& draw) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  CWPainterSurface surface(image);
  draw(surface);
  return image;
}

// The painted (non-black) pixels of an image, row by row.
std::vector<CWPoint> Painted(const QImage& image) {
  // Points come out in row-major order, which lets a test compare the whole vector with one built
  // by the same nested loops.
  std::vector<CWPoint> points;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != kBlackPixel) points.push_back({x, y});
    }
  }
  return points;
}

// Demands exact white, so a blended grey pixel counts in Painted but not here. Coordinates outside
// the image give false, so callers may probe past an edge.
bool IsSet(const QImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixel(x, y) == kWhitePixel;
}

}  // namespace

TEST(CWPainterSurface, LinesPaintTheirStartAndLeaveOutTheirEnd) {
  struct Case {
    CWPoint from;
    CWPoint to;
  };
  // Both directions along each axis and diagonal, then steep, shallow and one-step lines. From
  // (1,1) to (4,11) the longer axis is y, so 10 pixels are expected.
  const Case cases[] = {{{2, 5}, {9, 5}},  {{9, 5}, {2, 5}},  {{5, 2}, {5, 9}},  {{5, 9}, {5, 2}},
                        {{2, 2}, {9, 9}},  {{9, 9}, {2, 2}},  {{2, 9}, {9, 2}},  {{9, 2}, {2, 9}},
                        {{1, 1}, {4, 11}}, {{4, 11}, {1, 1}}, {{1, 6}, {11, 8}}, {{3, 3}, {4, 3}}};
  for (const Case& c : cases) {
    const QImage image = Paint(14, 14, [&](CWDrawSurface& s) { s.DrawLine(c.from, c.to, {kWhite, 0}); });
    EXPECT_TRUE(IsSet(image, c.from.x, c.from.y)) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    EXPECT_FALSE(IsSet(image, c.to.x, c.to.y)) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    // One pixel per step along the longer axis.
    const auto steps = static_cast<std::size_t>(std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y)));
    EXPECT_EQ(Painted(image).size(), steps) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
  }
  // A line to its own start paints nothing; so does a one-point polyline.
  EXPECT_TRUE(Painted(Paint(8, 8, [](CWDrawSurface& s) {
                const CWPoint one[] = {{3, 3}};
                s.DrawLine({3, 3}, {3, 3}, {kWhite, 0});
                s.DrawPolyline(one, {kWhite, 0});
              })).empty());
}

TEST(CWPainterSurface, PolylinesAndSegmentsFollowTheSameRule) {
  const QImage closed = Paint(12, 12, [](CWDrawSurface& s) {
    const CWPoint square[] = {{2, 8}, {8, 8}, {8, 2}, {2, 2}, {2, 8}};
    s.DrawPolyline(square, {kWhite, 0});
  });
  // Each of the four sides paints 6 pixels and leaves its end to the next side, so 4 x 6 = 24 with
  // no corner missing.
  EXPECT_EQ(Painted(closed).size(), 24u);  // the whole 7 x 7 border
  const QImage open = Paint(12, 12, [](CWDrawSurface& s) {
    const CWPoint corner[] = {{2, 8}, {8, 8}, {8, 2}};
    s.DrawPolyline(corner, {kWhite, 0});
  });
  // Two sides of 6 pixels; the last point (8,2) has no following side to paint it.
  EXPECT_EQ(Painted(open).size(), 12u);
  EXPECT_FALSE(IsSet(open, 8, 2));
  const QImage plus = Paint(12, 12, [](CWDrawSurface& s) {
    const CWSegment arms[] = {{{2, 5}, {9, 5}}, {{5, 2}, {5, 9}}};
    s.DrawSegments(arms, {kWhite, 0});
  });
  // Each arm paints 7 pixels and both cross at (5,5), so 7 + 7 - 1 = 13.
  EXPECT_EQ(Painted(plus).size(), 13u);
  EXPECT_FALSE(IsSet(plus, 9, 5));
  EXPECT_FALSE(IsSet(plus, 5, 9));
}

TEST(CWPainterSurface, RectanglesLeaveOutTheirRightAndBottomEdges) {
  const QImage image = Paint(12, 12, [](CWDrawSurface& s) {
    s.FillRect({1, 2, 4, 5}, kWhite);
    s.FillRect({8, 8, 6, 10}, kWhite);  // inverted: nothing
    s.FrameRect({6, 0, 10, 3}, kWhite);
  });
  std::vector<CWPoint> expected;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool fill = x >= 1 && x < 4 && y >= 2 && y < 5;
      // The frame lies inside its rectangle: right = 10 and bottom = 3 put its last column at 9
      // and its last row at 2.
      const bool frame = x >= 6 && x < 10 && y >= 0 && y < 3 && (x == 6 || x == 9 || y == 0 || y == 2);
      if (fill || frame) expected.push_back({x, y});
    }
  }
  EXPECT_EQ(Painted(image), expected);
}

TEST(CWPainterSurface, HatchesRunInTheirDirectionsAndKeepTheGaps) {
  struct Case {
    CWHatch hatch;
    int dy;  // the row step of the next pixel to the right on a hatch line
  };
  const Case cases[] = {{CWHatch::Upward, -1}, {CWHatch::Downward, 1}, {CWHatch::Horizontal, 0}};
  for (const Case& c : cases) {
    const QImage image = Paint(32, 32, [&](CWDrawSurface& s) {
      s.FillRect({0, 0, 32, 32}, kRed);
      s.FillHatchedRect({0, 0, 32, 32}, c.hatch, kWhite);
    });
    int painted = 0;
    // The loop bounds keep x + 1 and y + dy inside the image for all three directions, since IsSet
    // would report false beyond it.
    for (int y = 1; y < 31; ++y) {
      for (int x = 0; x < 31; ++x) {
        if (!IsSet(image, x, y)) {
          EXPECT_EQ(image.pixel(x, y), 0xFFFF0000u);  // the red below shows through
          continue;
        }
        ++painted;
        EXPECT_TRUE(IsSet(image, x + 1, y + c.dy)) << static_cast<int>(c.hatch) << " at " << x << "," << y;
        // The wrap at 32 is valid because the width is a multiple of the period.
        EXPECT_EQ(IsSet(image, x, y), IsSet(image, (x + 8) % 32, y)) << "period 8";
      }
    }
    EXPECT_GT(painted, 60) << static_cast<int>(c.hatch);
    // A quarter of the 930 pixels visited is 232. One-pixel lines repeating every 8 pixels cover
    // about 116, so a solid fill or doubled lines would fail.
    EXPECT_LT(painted, 30 * 31 / 4) << static_cast<int>(c.hatch);
  }
  const QImage cross = Paint(32, 32, [](CWDrawSurface& s) { s.FillHatchedRect({0, 0, 32, 32}, CWHatch::DiagonalCross, kWhite); });
  for (int y = 1; y < 31; ++y) {
    for (int x = 1; x < 31; ++x) {
      if (IsSet(cross, x, y)) {
        // Where the two diagonals meet both neighbours are set, elsewhere one is enough.
        EXPECT_TRUE(IsSet(cross, x + 1, y - 1) || IsSet(cross, x + 1, y + 1)) << x << "," << y;
      }
    }
  }
}

TEST(CWPainterSurface, InvertedFramesRestoreTheirPixels) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  // A deep copy, so painting on the image leaves the reference untouched.
  const QImage before = image.copy();
  {
    CWPainterSurface surface(image);
    surface.InvertRectFrame({2, 2, 7, 6});
  }
  // Each channel becomes 255 minus itself: 10, 200, 30 turn into 245, 55, 225. A corner inverted
  // by both of its edges would show the old colour again.
  EXPECT_EQ(image.pixel(2, 2), qRgb(245, 55, 225));  // a corner is inverted once
  EXPECT_EQ(image.pixel(4, 4), before.pixel(4, 4));
  {
    CWPainterSurface surface(image);
    surface.InvertRectFrame({2, 2, 7, 6});
  }
  // Inverting the same frame a second time undoes the first, even through a new surface.
  EXPECT_EQ(image, before);
}

TEST(CWPainterSurface, ImagesShowTheirColourTableColours) {
  CWColorMap map;
  CWBitmap bitmap;
  bitmap.SetSize(3, 2);
  const float low[] = {0.0f, 5.0f, 10.0f};
  const float high[] = {10.0f, 10.0f, 0.0f};
  bitmap.SetRow(0, low, 3, 10.0f, 0.0f, &map);
  bitmap.SetRow(1, high, 3, 10.0f, 0.0f, &map);
  const QImage image = Paint(12, 12, [&](CWDrawSurface& s) {
    s.DrawImage({1, 1, 4, 3}, bitmap.View());
    s.DrawImage({5, 5, 11, 9}, bitmap.View());  // stretched twice each way
  });
  // The opaque alpha is added because RGB32 pixels read back with it.
  const auto shown = [&](int index) { return QRgb(map.GetColor(index) | 0xFF000000u); };
  // Row 0 is the bottom row.
  EXPECT_EQ(image.pixel(1, 2), shown(0));
  // On the range 0 to 10 the middle value 5 lands on index 128, while the ends land on 0 and 255.
  EXPECT_EQ(image.pixel(2, 2), shown(128));
  EXPECT_EQ(image.pixel(3, 1), shown(0));
  EXPECT_EQ(image.pixel(1, 1), shown(255));
  // Each cell covers 2 x 2 pixels here, so (8,8) falls in column 1 of the bottom row, which holds
  // 5.
  EXPECT_EQ(image.pixel(8, 8), shown(128));
  EXPECT_EQ(image.pixel(9, 7), shown(255));
  EXPECT_EQ(image.pixel(10, 5), shown(0));
  EXPECT_EQ(image.pixel(11, 5), kBlackPixel);
}

TEST(CWPainterSurface, TextIsAlignedAndTurned) {
  const CWFont font{CWFontFamily::Sans, 14, false, false};
  int width = 0;
  int height = 0;
  const QImage image = Paint(200, 200, [&](CWDrawSurface& s) {
    const CWTextExtent extent = s.MeasureText("Frequency (GHz)", font);
    width = extent.width;
    height = extent.height;
    s.DrawText({150, 40}, "Frequency (GHz)", font, {CWHAlign::Right, CWVAlign::Top}, kWhite);
    CWFont turned = font;
    turned.turned = true;
    s.DrawText({40, 150}, "Frequency (GHz)", turned, {CWHAlign::Center, CWVAlign::Bottom}, kWhite);
  });
  EXPECT_GT(width, 60);
  EXPECT_LE(height, 14);
  // The limits start crossed over; if no turned text were painted, maxY - minY would stay at -200
  // and fail the length check below.
  int minX = 200, maxX = 0, minY = 200, maxY = 0;
  for (const CWPoint p : Painted(image)) {
    // Row 100 separates the level text near y = 40 from the turned text centred on y = 150.
    if (p.y < 100) {
      EXPECT_LT(p.x, 151);  // ends at its reference point
      EXPECT_GE(p.y, 40);   // hangs from it
      EXPECT_LT(p.y, 40 + 14);
    } else {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  }
  // Reading upwards, left of x = 40, centred on y = 150.
  EXPECT_LT(maxX, 41);
  EXPECT_GT(minX, 40 - 15);
  EXPECT_GT(maxY - minY, 50);
  EXPECT_NEAR((minY + maxY) / 2, 150, 3);
}

TEST(CWPainterSurface, PlotsDrawOnAWorkerThread) {
  QImage image(400, 300, QImage::Format_RGB32);
  std::thread worker([&] {
    CWPlot2D plot;
    plot.drawRect = {0, 0, 400, 300};
    const float x[] = {0.0f, 1.0f};
    plot.SetDatasetData(x, x, 2, 1);
    // Created inside the thread, so construction, drawing and destruction all happen on the
    // worker.
    CWPainterSurface surface(image);
    plot.DrawAll(surface, false);
  });
  // The image is read only after the join, when the worker has finished writing to it.
  worker.join();
  // The labels in light grey were rasterised.
  int labelPixels = 0;
  for (int y = 262; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) labelPixels += image.pixel(x, y) != kBlackPixel ? 1 : 0;
  }
  EXPECT_GT(labelPixels, 20);
}

TEST(CWPainterSurface, RefusesADeviceItCannotPaint) {
  QImage null;
  // The variable needs its name: CWPainterSurface(null) as a statement would declare a new
  // variable called null instead of passing the image.
  EXPECT_THROW(CWPainterSurface surface(null), CJError);
}
