#include "plots/CWDrawSurface.h"

namespace {

constexpr int kDefaultTabChars = 8;

int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The first tab stop strictly right of x.
int NextTabStop(int x, std::span<const int> stopsPx, int originX, int averageCharWidth) {
  if (stopsPx.size() <= 1) {
    const int interval = stopsPx.empty() ? kDefaultTabChars * averageCharWidth : stopsPx.front();
    if (interval <= 0) return x;
    return originX + (FloorDiv(x - originX, interval) + 1) * interval;
  }
  for (const int stop : stopsPx) {
    if (originX + stop > x) return originX + stop;
  }
  return x;
}

}  // namespace

CWDrawSurface::~CWDrawSurface() = default;

CWTextExtent CWDrawSurface::DrawTabbedText(CWPoint at, std::string_view text, const CWFont& font,
                                           CWVAlign vertical, std::span<const int> tabStopsPx,
                                           int tabOriginX, CWColorRef color) {
  const CWFontMetrics metrics = GetFontMetrics(font);
  int x = at.x;
  bool first = true;
  for (;;) {
    const std::size_t tab = text.find('\t');
    const std::string_view piece = text.substr(0, tab);
    if (!first) x = NextTabStop(x, tabStopsPx, tabOriginX, metrics.averageCharWidth);
    first = false;
    if (!piece.empty()) {
      DrawText({x, at.y}, piece, font, {CWHAlign::Left, vertical}, color);
      x += MeasureText(piece, font).width;
    }
    if (tab == std::string_view::npos) break;
    text.remove_prefix(tab + 1);
  }
  return {x - at.x, metrics.Height()};
}
