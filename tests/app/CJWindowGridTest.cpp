#include "app/CJWindowGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CJWindowGridTest, ShapeByNumberOfWindows) {
  // Columns then rows for 0 to 14 shown windows.
  const std::vector<CJWindowGrid::Shape> shapes{{0, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {4, 2},
                                                {4, 2}, {3, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 4}, {4, 4}};
  for (int n = 0; n < static_cast<int>(shapes.size()); ++n) {
    EXPECT_EQ(CJWindowGrid::GetShape(n), shapes[static_cast<std::size_t>(n)]) << n << " windows";
  }
}

TEST(CJWindowGridTest, CellsFillColumnByColumnWithOnePixelGaps) {
  struct Case {
    int n;
    CJRect area;
    std::vector<CJRect> cells;
  };
  const CJRect area{0, 0, 800, 700};
  const std::vector<Case> cases{
      {0, area, {}},
      {2, area, {{1, 1, 799, 349}, {1, 351, 799, 699}}},
      // The area's own origin moves every cell.
      {2, {10, 60, 810, 760}, {{11, 61, 809, 409}, {11, 411, 809, 759}}},
      // 800 / 3 and 700 / 3 leave the last pixels of the area unused.
      {9,
       area,
       {{1, 1, 265, 232},
        {1, 234, 265, 465},
        {1, 467, 265, 698},
        {267, 1, 531, 232},
        {267, 234, 531, 465},
        {267, 467, 531, 698},
        {533, 1, 797, 232},
        {533, 234, 797, 465},
        {533, 467, 797, 698}}},
      // Ten windows leave the last column's two lower cells empty.
      {10,
       area,
       {{1, 1, 199, 232},
        {1, 234, 199, 465},
        {1, 467, 199, 698},
        {201, 1, 399, 232},
        {201, 234, 399, 465},
        {201, 467, 399, 698},
        {401, 1, 599, 232},
        {401, 234, 599, 465},
        {401, 467, 599, 698},
        {601, 1, 799, 232},
        {601, 234, 799, 465},
        {601, 467, 799, 698}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CJWindowGrid::GetCells(c.n, c.area), c.cells) << c.n << " windows";
  }
}

}  // namespace
