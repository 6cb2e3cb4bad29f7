/*
 * Picks a column count from the number of windows, rounds the rows up, and divides the area into
 * equal cells by integer division.
 */
#include "app/CJWindowGrid.h"

namespace {

constexpr int kMaxWindowGridColumns = 4;

}  // namespace

CJWindowGrid::Shape CJWindowGrid::GetShape(int numWindows) {
  if (numWindows <= 0) return {};
  int columns = numWindows <= 2 ? 1 : numWindows <= 4 ? 2 : numWindows <= 6 ? 3 : kMaxWindowGridColumns;
  int rows = numWindows / columns;
  if (rows * columns < numWindows) {
    // Nine windows start as 4 columns and 2 rows, become 3 rows, and 12 % 9 = 3 equals the rows,
    // so a column goes.
    ++rows;
    // A column less when the spare cells would fill a whole column (9 windows: 3 by 3, not 4 by 3).
    if ((rows * columns) % numWindows == rows) --columns;
  }
  return {columns, rows};
}

std::vector<CJRect> CJWindowGrid::GetCells(int numWindows, const CJRect& area) {
  const Shape shape = GetShape(numWindows);
  std::vector<CJRect> cells;
  if (shape.columns == 0) return cells;
  // Remainder pixels stay unused at the bottom and right: 100 pixels over 3 columns give 33 each,
  // leaving 1.
  const int height = area.Height() / shape.rows;
  const int width = area.Width() / shape.columns;
  cells.reserve(static_cast<std::size_t>(shape.columns * shape.rows));
  for (int column = 0; column < shape.columns; ++column) {
    for (int row = 0; row < shape.rows; ++row) {
      const int left = area.left + column * width;
      const int top = area.top + row * height;
      cells.push_back(CJRect{left + 1, top + 1, left + width - 1, top + height - 1});
    }
  }
  return cells;
}
