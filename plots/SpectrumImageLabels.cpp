#include "plots/SpectrumImageLabels.h"

#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

#include "core/ScalarHelpers.h"
#include "core/UnitStrings.h"
#include "plots/CJAxisScale.h"
#include "plots/CWPainterSurface.h"

namespace {

constexpr double kSpectrumImageMaxTickFreqHz = 1e12;
constexpr int kSpectrumImageFreqLabelGap = 5;

}  // namespace

int SpectrumImageTickStep(int pixels, int tenThreshold, int fiveThreshold, int twoThreshold) {
  if (pixels <= tenThreshold) return 10;
  if (pixels <= fiveThreshold) return 5;
  if (pixels <= twoThreshold) return 2;
  return 1;
}

void DrawSpectrumImageFreqAxis(CWDrawSurface& surface, const CJRect& image, const CJRect& labels, double faHz,
                               double fbHz, bool grid, CWColorRef text) {
  const CJAxisLabel title = CJAxisScale::MakeAxisLabel(AXIS_TYPE::Frequency, faHz, fbHz);
  const CWFontMetrics metrics = surface.GetFontMetrics(kSpectrumImageFont);
  surface.DrawText(CWPoint{(labels.left + labels.right) / 2, labels.bottom - metrics.Height() - metrics.descent},
                   title.text, kSpectrumImageFont, CWTextAlign{CWHAlign::Center, CWVAlign::Top}, text);
  if (std::abs(faHz) > kSpectrumImageMaxTickFreqHz || std::abs(fbHz) > kSpectrumImageMaxTickFreqHz) return;
  const int w = image.Width();
  const CJTickAxis axis{w, SpectrumImageTickStep(w, 100, 300, 500), image.left - labels.left,
                        labels.right - image.right};
  const CJTickLabels ticks = CJAxisScale::FitTickLabels(
      faHz, fbHz, title.divisor, axis,
      [&](int count) { return CJAxisScale::GetNumDecimals(faHz / title.divisor, fbHz / title.divisor, count); },
      [&](const std::string& label) { return surface.MeasureText(label, kSpectrumImageFont).width; });
  for (int k = 0; k <= 10; k += ticks.step) {
    const int x = image.left + RoundToInt(k * w / 10.0);
    const auto i = static_cast<std::size_t>(k / ticks.step);
    if (grid) surface.DrawLine(CWPoint{x, image.bottom}, CWPoint{x, image.top}, kSpectrumImageGridPen);
    surface.DrawText(CWPoint{x + ticks.offsetsPx[i], image.bottom + kSpectrumImageFreqLabelGap}, ticks.labels[i],
                     kSpectrumImageFont, CWTextAlign{CWHAlign::Center, CWVAlign::Top}, text);
  }
}

void DrawSpectrumImageTexts(CWDrawSurface& surface, const CJRect& rbwAt, const CJRect& spanAt, double rbwHz,
                            double spanHz, CWColorRef text) {
  const int lineHeight = surface.GetFontMetrics(kSpectrumImageFont).Height();
  const auto drawPair = [&](const CJRect& at, const char* name, double hertz) {
    surface.DrawText(CWPoint{at.left, at.top}, name, kSpectrumImageFont, CWTextAlign{}, text);
    surface.DrawText(CWPoint{at.left, at.top + lineHeight}, MakeFreqUnitsString(hertz), kSpectrumImageFont,
                     CWTextAlign{}, text);
  };
  drawPair(rbwAt, "RBW", rbwHz);
  drawPair(spanAt, "Span", spanHz);
}

QImage RenderSpectrumImageExport(int width, int height, CWColorRef background,
                                 const std::function<void(CWDrawSurface&)>& draw) {
  QImage image(width, height, QImage::Format_RGB32);
  CWPainterSurface surface(image);
  surface.FillRect(CJRect{0, 0, width, height}, background);
  draw(surface);
  return image;
}

QPicture RecordSpectrumImagePicture(int width, int height,
                                    const std::function<void(CWDrawSurface&, const CJRect&)>& paint) {
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, width, height));
  {
    QPainter painter(&picture);
    CWPainterSurface surface(painter);
    paint(surface, CJRect{0, 0, width, height});
  }
  return picture;
}
