/*
 * Draws the frame around a spectrum image and turns drawing callbacks into a saved image or a
 * recorded picture. Both axes work alike: the image's size in pixels picks a tick step,
 * CJAxisScale::FitTickLabels chooses ticks and label offsets from text sizes measured on the
 * target surface, and each tick's fraction is then mapped to a pixel. No state is kept between
 * calls, so the layout follows from the rectangles passed in.
 */
#include "plots/SpectrumImageLabels.h"

#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

#include "core/ScalarHelpers.h"
#include "core/UnitStrings.h"
#include "plots/CWPainterSurface.h"

namespace {

constexpr double kSpectrumImageMaxTickFreqHz = 1e12;
constexpr int kSpectrumImageFreqLabelGap = 5;
// Between the side labels and the image, and at least between them and the side title.
constexpr int kSpectrumImageSideLabelGap = 3;
constexpr int kSpectrumImageSideTitleGap = 2;

}  // namespace

// The limits are inclusive and tested in turn, so they must be passed in ascending order: with
// 100, 300 and 500, 300 pixels give 5 and 301 give 2.
int SpectrumImageTickStep(int pixels, int tenThreshold, int fiveThreshold, int twoThreshold) {
  if (pixels <= tenThreshold) return 10;
  if (pixels <= fiveThreshold) return 5;
  if (pixels <= twoThreshold) return 2;
  return 1;
}

void DrawSpectrumImageFreqAxis(CWDrawSurface& surface, const CJRect& image, const CJRect& labels, int rightEdge,
                               double faHz, double fbHz, bool grid, CWColorRef text) {
  const CJAxisLabel title = CJAxisScale::MakeAxisLabel(AXIS_TYPE::Frequency, faHz, fbHz);
  const CWFontMetrics metrics = surface.GetFontMetrics(kSpectrumImageFont);
  surface.DrawText(CWPoint{(labels.left + labels.right) / 2, labels.bottom - metrics.Height() - metrics.descent},
                   title.text, kSpectrumImageFont, CWTextAlign{CWHAlign::Center, CWVAlign::Top}, text);
  // The title is already drawn, so such a range loses only its ticks and grid.
  if (std::abs(faHz) > kSpectrumImageMaxTickFreqHz || std::abs(fbHz) > kSpectrumImageMaxTickFreqHz) return;
  const int w = image.Width();
  // One more than w, because fraction 0 falls on image.left and fraction 1 on image.left + w, both
  // of them pixels of the axis.
  const CJTickAxis axis{w + 1, SpectrumImageTickStep(w, 100, 300, 500), image.left - labels.left,
                        std::min(labels.right, rightEdge) - image.right};
  const CJTickLabels ticks = CJAxisScale::FitTickLabels(
      faHz, fbHz, title.divisor, axis,
      [&](const std::string& label) { return surface.MeasureText(label, kSpectrumImageFont).width; });
  for (std::size_t i = 0; i < ticks.ticks.size(); ++i) {
    const int x = image.left + RoundToInt(ticks.ticks[i].fraction * w);
    if (grid) surface.DrawLine(CWPoint{x, image.bottom}, CWPoint{x, image.top}, kSpectrumImageGridPen);
    // Only the label moves by its offset; the grid line stays at the tick's position.
    surface.DrawText(CWPoint{x + ticks.offsetsPx[i], image.bottom + kSpectrumImageFreqLabelGap}, ticks.ticks[i].label,
                     kSpectrumImageFont, CWTextAlign{CWHAlign::Center, CWVAlign::Top}, text);
  }
}

void DrawSpectrumImageSideAxis(CWDrawSurface& surface, const CJRect& image, const CJRect& labels, double first,
                               double last, const CJAxisLabel& title, bool grid, CWColorRef text) {
  surface.DrawText(CWPoint{labels.left, (labels.top + labels.bottom) / 2}, title.text, kSpectrumImageTurnedFont,
                   CWTextAlign{CWHAlign::Center, CWVAlign::Top}, text);
  const CWFontMetrics metrics = surface.GetFontMetrics(kSpectrumImageFont);
  const int labelRight = labels.right - kSpectrumImageSideLabelGap;
  // The turned title takes one font height of the width. With labels from 0 to 60 and a height of
  // 16, labelRight is 57 and widest is 57 - (0 + 16 + 2) = 39.
  const int widest = labelRight - (labels.left + surface.GetFontMetrics(kSpectrumImageTurnedFont).Height() +
                                   kSpectrumImageSideTitleGap);
  const int h = image.Height();
  // A label too wide to leave the title free counts as too long to fit, so that a coarser step with
  // shorter labels is tried.
  const auto lengthOf = [&](const std::string& label) {
    return surface.MeasureText(label, kSpectrumImageFont).width <= widest ? metrics.Height() : h + 1;
  };
  const CJTickLabels ticks =
      CJAxisScale::FitTickLabels(first, last, title.divisor, {h + 1, SpectrumImageTickStep(h, 80, 130, 230)}, lengthOf);
  for (std::size_t k = 0; k < ticks.ticks.size(); ++k) {
    const int y = image.bottom - RoundToInt(ticks.ticks[k].fraction * h);
    if (grid) surface.DrawLine(CWPoint{image.left, y}, CWPoint{image.right, y}, kSpectrumImageGridPen);
    // A label that is still too wide after the fit keeps its grid line, but its text would run
    // into the title.
    if (lengthOf(ticks.ticks[k].label) > h) continue;
    // The axis runs upwards while y grows downwards, so the offset is subtracted here. Half the
    // ascent lowers the baseline so that the text sits roughly centred on its tick.
    surface.DrawText(CWPoint{labelRight, y - ticks.offsetsPx[k] + metrics.ascent / 2}, ticks.ticks[k].label,
                     kSpectrumImageFont, CWTextAlign{CWHAlign::Right, CWVAlign::Baseline}, text);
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
  // A new QImage has undefined pixels, so the fill must come before draw.
  surface.FillRect(CJRect{0, 0, width, height}, background);
  draw(surface);
  return image;
}

QPicture RecordSpectrumImagePicture(int width, int height,
                                    const std::function<void(CWDrawSurface&, const CJRect&)>& paint) {
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, width, height));
  {
    // The inner block ends the painter, and with it the recording, before the picture is returned.
    QPainter painter(&picture);
    CWPainterSurface surface(painter);
    paint(surface, CJRect{0, 0, width, height});
  }
  return picture;
}
