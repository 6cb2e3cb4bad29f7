/*
 * Places a two-line read-out box beside a point of a plot and writes its text. ShowAtPoint only
 * keeps the anchor and works out a corner; moving the box is left to the caller. Paint builds the
 * text afresh from the stored values and axis types, so these must be set before it runs.
 */
#include "plots/CWPlot2DValueReadout.h"

#include <cmath>

#include "core/CJError.h"
#include "core/NumberText.h"

namespace {

constexpr int kGapLeftPx = 12;
constexpr int kGapRightPx = 13;
constexpr int kTextLeftPx = 10;
constexpr int kFirstLineTopPx = 4;
constexpr int kSecondLineGapPx = 7;

// "name = value" with the decimals of the axis type; a frequency above 1 GHz shows six.
std::string MakeLine(AXIS_TYPE type, double value, bool xLine) {
  const CJAxisLabel label = CJAxisScale::MakeLabel(type, value);
  int decimals = 3;
  if (type == AXIS_TYPE::Time) decimals = 9;
  if (type == AXIS_TYPE::MagnitudedBm) decimals = 2;
  // The value tested is undivided, in data units, and a frequency on the y line keeps three
  // decimals.
  if (xLine && type == AXIS_TYPE::Frequency && std::fabs(value) > 1e9) decimals = 6;
  return label.text + " = " + FormatFixed(value / label.divisor, decimals);
}

}  // namespace

CWPoint CWPlot2DValueReadout::ShowAtPoint(int x, int y, int boxWidth, int boxHeight, int parentClientHeight) {
  anchorX = x;
  anchorY = y;
  int left = x - boxWidth - kGapLeftPx;
  if (left < 0) left = x + kGapRightPx;
  // With a box 143 high in a parent 600 high, y = 20 gives 20 - 71 = -51 and so 1; y = 590 gives
  // 519, whose bottom edge of 662 is too low, and so 456.
  int top = y - boxHeight / 2;
  if (top < 0) top = 1;
  if (top + boxHeight > parentClientHeight) top = parentClientHeight - boxHeight - 1;
  return {left, top};
}

std::array<std::string, 2> CWPlot2DValueReadout::MakeLines() const {
  try {
    return {MakeLine(yAxisType, yValue, false), MakeLine(xAxisType, xValue, true)};
  }
  CJ_RETHROW_WITH("CWPlot2DValueReadout::MakeLines")
}

void CWPlot2DValueReadout::Paint(CWDrawSurface& surface, const CJRect& clientRect) const {
  surface.FillRect(clientRect, kWindowBackgroundColor);
  const auto lines = MakeLines();
  const CWTextAlign leftTop{CWHAlign::Left, CWVAlign::Top};
  surface.DrawText({kTextLeftPx, kFirstLineTopPx}, lines[0], font, leftTop, 0);
  surface.DrawText({kTextLeftPx, surface.GetFontMetrics(font).ascent + kSecondLineGapPx}, lines[1], font,
                   leftTop, 0);
}
