/*
 * Picks the cursor from the plot area first and the tool mode second, with half-open rectangles,
 * so a point at x = right already gets the arrow.
 */
#include "plots/CWPlotToolView.h"

bool CWPlotToolView::Contains(const CJRect& rect, CWPoint point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

CWPlotCursor CWPlotToolView::CursorAt(CWPoint point) const {
  if (!InPlotArea(point)) return CWPlotCursor::Arrow;
  switch (toolMode) {
    case PLOT_TOOL_LOCATION: return CWPlotCursor::Location;
    case PLOT_TOOL_VERT_ZOOM:
    case PLOT_TOOL_HORZ_ZOOM:
    case PLOT_TOOL_BOTH_ZOOM: return CWPlotCursor::Zoom;
    default: return CWPlotCursor::Unchanged;
  }
}
