#pragma once

#include <array>
#include <string>

#include "core/CJRect.h"
#include "plots/CJAxisScale.h"
#include "plots/CWDrawSurface.h"

// What the location tool's read-out box shows and where: two lines, the y value and then the x value,
// each with its name and the unit its value calls for. The box itself is a child window of the plot
// window; it places itself with ShowAtPoint and paints its client area with Paint.
class CWPlot2DValueReadout {
 public:
  // The box's first rectangle in its parent.
  static constexpr CJRect kInitialRect{100, 100, 285, 143};

  int anchorX = 0;  // the point the box was last shown at, parent client coordinates
  int anchorY = 0;
  double xValue = 0.0;  // data units
  double yValue = 0.0;
  AXIS_TYPE xAxisType = AXIS_TYPE::Time;
  AXIS_TYPE yAxisType = AXIS_TYPE::MagnitudedB;
  // A 7-point dialog font.
  CWFont font{CWFontFamily::Sans, 11, false, false};

  // Stores the anchor and returns the top-left corner for a box of the given size next to the point:
  // ending 12 pixels left of it, or starting 13 pixels right of it when there is no room on the left;
  // centred on it vertically but kept inside the parent's client height.
  CWPoint ShowAtPoint(int x, int y, int boxWidth, int boxHeight, int parentClientHeight);
  // The two lines ("Magnitude (dBm) = -23.46", "Frequency (GHz) = 2.450000"). Throws the error of
  // CJAxisScale::MakeLabel ("Invalid axis type.") with "CWPlot2DValueReadout::MakeLines".
  [[nodiscard]] std::array<std::string, 2> MakeLines() const;
  // Fills the client rectangle with the window background and writes the two lines at (10, 4) and
  // (10, ascent + 7). Throws as MakeLines, after the background is painted.
  void Paint(CWDrawSurface& surface, const CJRect& clientRect) const;
};
