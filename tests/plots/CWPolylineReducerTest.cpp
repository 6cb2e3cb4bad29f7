#include "plots/CWPolylineReducer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "plots/CWPainterSurface.h"

namespace {

QImage DrawOnImage(const std::vector<CWPoint>& points) {
  QImage image(8, 12, QImage::Format_RGB32);
  image.fill(Qt::black);
  CWPainterSurface surface(image);
  surface.DrawPolyline(points, {MakeColorRef(255, 255, 255), 0});
  return image;
}

std::vector<CWPoint> Reduce(const std::vector<CWPoint>& points) {
  std::vector<int> x;
  std::vector<int> y;
  for (const CWPoint p : points) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  std::vector<CWPoint> kept = {{-1, -1}};  // emptied first
  CWPolylineReducer::Reduce(x, y, kept);
  return kept;
}

}  // namespace

TEST(CWPolylineReducer, KeepsFirstExtremesAndLastOfEachColumn) {
  EXPECT_EQ(Reduce({{1, 5}, {1, 2}, {1, 9}, {1, 4}, {1, 6}, {2, 3}}),
            (std::vector<CWPoint>{{1, 5}, {1, 2}, {1, 9}, {1, 6}, {2, 3}}));
  EXPECT_EQ(Reduce({{1, 5}, {1, 5}, {1, 5}}), (std::vector<CWPoint>{{1, 5}}));
  // A run that ends on its largest y without ever leaving it keeps that row unpainted.
  EXPECT_EQ(Reduce({{1, 5}, {1, 2}, {1, 4}, {1, 9}}), (std::vector<CWPoint>{{1, 5}, {1, 2}, {1, 9}}));
  // Once the run has left its largest y, the kept points leave it too.
  EXPECT_EQ(Reduce({{1, 9}, {1, 2}, {1, 9}}), (std::vector<CWPoint>{{1, 9}, {1, 2}, {1, 9}}));
  EXPECT_EQ(Reduce({{1, 5}, {1, 9}, {1, 4}, {1, 2}, {1, 9}}),
            (std::vector<CWPoint>{{1, 5}, {1, 9}, {1, 2}, {1, 9}}));
  EXPECT_TRUE(Reduce({}).empty());
}

TEST(CWPolylineReducer, PaintsTheSamePixelsAsTheWholePolyline) {
  // Short polylines over three columns and a few rows meet every way a run can start and end.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> column(0, 2);
  std::uniform_int_distribution<int> row(0, 5);
  std::uniform_int_distribution<int> length(2, 12);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<CWPoint> points;
    int x = column(random);
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      if (random() % 3 == 0) x = column(random);
      points.push_back({2 + x, 3 + row(random)});
    }
    const std::vector<CWPoint> kept = Reduce(points);
    ASSERT_LE(kept.size(), points.size());
    ASSERT_EQ(DrawOnImage(kept), DrawOnImage(points)) << "trial " << trial;
  }
}
