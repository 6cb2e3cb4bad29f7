#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/CJRect.h"
#include "core/WindowParamIds.h"
#include "plots/CWDrawSurface.h"
#include "plots/CWPlot2DValueReadout.h"

// The cursor the widget shows over the image.
enum class CWPlotCursor { Arrow, Location, Zoom, Unchanged };

// One button of an x-y plot window's toolbar, as the window's core publishes it.
struct CWToolButton {
  int id = 0;  // command id; 0 for a separator
  std::string tooltip;
  bool enabled = false;  // the window serves the command
  bool checked = false;
  friend bool operator==(const CWToolButton&, const CWToolButton&) = default;
};

// What the widget of an x-y plot window shows beside and over the core's frame: the toolbar, the band
// of a running zoom drag, the location tool's read-out box, and what the cursor depends on. All
// coordinates are the image's.
struct CWPlotToolView {
  bool toolbarVisible = true;
  std::vector<CWToolButton> buttons;
  PLOT_TOOL_MODE toolMode = PLOT_TOOL_LOCATION;
  CJRect plotArea;                // the framed data area of the last drawing
  std::optional<CJRect> dragBand;  // drawn inverted with 2-pixel borders while a zoom drag runs
  std::optional<CWPlot2DValueReadout> readout;  // while the location tool's button is down
  CJRect readoutBox;                            // where the read-out box lies

  // Arrow outside the plot area; inside it, the location tool's or the zoom tools' cursor, and the
  // cursor left as it is while placing the marker.
  [[nodiscard]] CWPlotCursor CursorAt(CWPoint point) const;
  [[nodiscard]] bool InPlotArea(CWPoint point) const { return Contains(plotArea, point); }
  // Whether the point lies inside the rectangle (its right and bottom edges outside).
  [[nodiscard]] static bool Contains(const CJRect& rect, CWPoint point);
};
