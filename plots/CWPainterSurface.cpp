/*
 * Draws rectangles, lines, text and images through a QPainter that it either owns or borrows.
 * Lines take one of two paths: thin ones on an unscaled target are batched as exact pixels that
 * leave out the end point, others go to Qt as geometric strokes. Text is drawn and measured with
 * the same realised font, so that measured extents match what is painted. Pens, fonts and clipping
 * are set on the painter and stay there after a call.
 */
#include "plots/CWPainterSurface.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "core/CJError.h"
#include "plots/CWQtColor.h"

namespace {

QRect ToQRect(const CJRect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

// The length is passed explicitly because a string_view need not end in a null character.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::BrushStyle ToBrushStyle(CWHatch hatch) {
  switch (hatch) {
    case CWHatch::DiagonalCross:
      return Qt::DiagCrossPattern;
    case CWHatch::Upward:
      return Qt::BDiagPattern;
    case CWHatch::Downward:
      return Qt::FDiagPattern;
    case CWHatch::Horizontal:
      return Qt::HorPattern;
  }
  // A value outside the four hatches gives no brush, so nothing is painted.
  return Qt::NoBrush;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// The last pixel GDI paints on the line from a to b (a != b): one step back from b along the major
// axis, the minor coordinate taken from the ideal line there.
QPoint LastPaintedPixel(CWPoint a, CWPoint b) {
  // For a line from (0,0) to (5,2), x is the major axis: 4 steps, minor 2 * 4 / 5 = 1.6, rounded
  // to 2, so the last pixel is (4,2). Equal points would divide by zero, which is why
  // AddPixelSegment drops them first.
  const int dx = b.x - a.x;
  const int dy = b.y - a.y;
  if (std::abs(dx) >= std::abs(dy)) {
    const int steps = std::abs(dx) - 1;
    const double minor = static_cast<double>(dy) * steps / std::abs(dx);
    return {a.x + Sign(dx) * steps, a.y + static_cast<int>(std::lround(minor))};
  }
  const int steps = std::abs(dy) - 1;
  const double minor = static_cast<double>(dx) * steps / std::abs(dy);
  return {a.x + static_cast<int>(std::lround(minor)), a.y + Sign(dy) * steps};
}

void RequireGuiApplication() {
  // The cast gives null both when there is no application object and when it is a console one, so
  // either case throws here before Qt's font code is reached.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    throw CJError("Drawing text needs the application's GUI object.", "CWPainterSurface");
  }
}

constexpr const char* kSansFamily = "DejaVu Sans";
constexpr const char* kMonoFamily = "DejaVu Sans Mono";

}  // namespace

// painter_ is read from ownPainter_, so ownPainter_ must be declared before it in the class.
CWPainterSurface::CWPainterSurface(QPaintDevice& device)
    : ownPainter_(std::make_unique<QPainter>()), painter_(ownPainter_.get()) {
  if (!painter_->begin(&device)) throw CJError("Error starting to paint.", "CWPainterSurface");
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

CWPainterSurface::CWPainterSurface(QPainter& painter) : painter_(&painter) {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// Ends only a painter this object created; a borrowed one stays active for its owner.
CWPainterSurface::~CWPainterSurface() {
  if (ownPainter_) ownPainter_->end();
}

bool CWPainterSurface::IsPixelTarget() const {
  const QTransform t = painter_->deviceTransform();
  // Whole-pixel shifts keep integer coordinates on device pixels. Scaling, rotation or a shift
  // such as 0.5 does not, and sends lines down the geometric path.
  return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
         t.dy() == std::floor(t.dy());
}

void CWPainterSurface::FillRect(const CJRect& rect, CWColorRef color) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  painter_->fillRect(ToQRect(rect), ToQColor(color));
}

void CWPainterSurface::FillHatchedRect(const CJRect& rect, CWHatch hatch, CWColorRef color) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  // Transparent mode leaves the background visible between the hatch lines.
  painter_->setBackgroundMode(Qt::TransparentMode);
  painter_->fillRect(ToQRect(rect), QBrush(ToQColor(color), ToBrushStyle(hatch)));
}

void CWPainterSurface::FrameRect(const CJRect& rect, CWColorRef color) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  const QColor c = ToQColor(color);
  painter_->fillRect(QRect(rect.left, rect.top, rect.Width(), 1), c);
  // Right and bottom lie just outside the rectangle, so the last painted row is bottom - 1 and the
  // last column right - 1.
  painter_->fillRect(QRect(rect.left, rect.bottom - 1, rect.Width(), 1), c);
  painter_->fillRect(QRect(rect.left, rect.top, 1, rect.Height()), c);
  painter_->fillRect(QRect(rect.right - 1, rect.top, 1, rect.Height()), c);
}

void CWPainterSurface::DrawLine(CWPoint from, CWPoint to, const CWPen& pen) {
  const CWSegment segment{from, to};
  DrawSegments({&segment, 1}, pen);
}

void CWPainterSurface::DrawSegments(std::span<const CWSegment> segments, const CWPen& pen) {
  if (pen.width <= 1 && IsPixelTarget()) {
    UsePixelPen(pen.color);
    for (const CWSegment& segment : segments) AddPixelSegment(segment.from, segment.to);
    FlushPixelSegments();
    return;
  }
  UseGeometricPen(pen);
  lines_.clear();
  for (const CWSegment& segment : segments) {
    lines_.emplace_back(segment.from.x, segment.from.y, segment.to.x, segment.to.y);
  }
  painter_->drawLines(lines_.data(), static_cast<int>(lines_.size()));
}

void CWPainterSurface::DrawPolyline(std::span<const CWPoint> points, const CWPen& pen) {
  if (points.size() < 2) return;
  if (pen.width <= 1 && IsPixelTarget()) {
    UsePixelPen(pen.color);
    // Each segment stops one pixel short of its end and the next starts on that point, so an inner
    // vertex is painted once and the final point not at all.
    for (std::size_t i = 1; i < points.size(); ++i) AddPixelSegment(points[i - 1], points[i]);
    FlushPixelSegments();
    return;
  }
  UseGeometricPen(pen);
  polyline_.clear();
  for (const CWPoint& p : points) polyline_.emplace_back(p.x, p.y);
  // Drawn as one polyline rather than separate lines, so that the pen's mitre joins apply at the
  // vertices.
  painter_->drawPolyline(polyline_.data(), static_cast<int>(polyline_.size()));
}

void CWPainterSurface::UseGeometricPen(const CWPen& pen) {
  QPen qpen(ToQColor(pen.color));
  qpen.setWidth(pen.width);
  qpen.setCapStyle(Qt::FlatCap);
  qpen.setJoinStyle(Qt::MiterJoin);
  painter_->setPen(qpen);
  painter_->setBrush(Qt::NoBrush);
}

void CWPainterSurface::UsePixelPen(CWColorRef color) {
  // A cosmetic square-capped Qt line paints both its end pixels whatever its direction, so each
  // segment is drawn to the last pixel that GDI paints.
  QPen qpen(ToQColor(color));
  qpen.setWidth(0);
  qpen.setCapStyle(Qt::SquareCap);
  painter_->setPen(qpen);
  painter_->setBrush(Qt::NoBrush);
  // FlushPixelSegments leaves both batches filled, so they are emptied here; without this call
  // before the first AddPixelSegment, earlier segments would be painted again.
  lines_.clear();
  dots_.clear();
}

void CWPainterSurface::AddPixelSegment(CWPoint from, CWPoint to) {
  if (from == to) return;
  const QPoint last = LastPaintedPixel(from, to);
  // A segment one step long, such as (3,3) to (4,3), has its start as its last pixel and goes out
  // as a point instead of a zero-length line.
  if (last == QPoint(from.x, from.y)) {
    dots_.push_back(last);
  } else {
    lines_.emplace_back(QPoint(from.x, from.y), last);
  }
}

void CWPainterSurface::FlushPixelSegments() {
  if (!lines_.empty()) painter_->drawLines(lines_.data(), static_cast<int>(lines_.size()));
  if (!dots_.empty()) painter_->drawPoints(dots_.data(), static_cast<int>(dots_.size()));
}

QFont CWPainterSurface::RealiseFont(const CWFont& font) const {
  RequireGuiApplication();
  QFont qfont(font.family == CWFontFamily::Mono ? kMonoFamily : kSansFamily);
  qfont.setStyleHint(font.family == CWFontFamily::Mono ? QFont::Monospace : QFont::SansSerif);
  qfont.setBold(font.bold);
  // The search for the pixel size runs once per description and thread.
  using Key = std::tuple<CWFontFamily, int, bool>;
  // Only the pixel size is cached, and turned is left out of the key because it does not affect
  // the search.
  thread_local std::map<Key, int> pixelSizes;
  const Key key{font.family, font.heightPx, font.bold};
  auto found = pixelSizes.find(key);
  if (found == pixelSizes.end()) {
    int size = std::max(font.heightPx, 1);
    // Steps down from the requested height until ascent plus descent fits in it. Size 1 is
    // accepted unmeasured, which also covers a height of 0 or less.
    for (; size > 1; --size) {
      qfont.setPixelSize(size);
      const QFontMetrics metrics(qfont);
      if (metrics.ascent() + metrics.descent() <= font.heightPx) break;
    }
    found = pixelSizes.emplace(key, size).first;
  }
  qfont.setPixelSize(found->second);
  return qfont;
}

void CWPainterSurface::DrawText(CWPoint at, std::string_view text, const CWFont& font,
                                CWTextAlign align, CWColorRef color) {
  if (text.empty()) return;
  const QString qtext = ToQString(text);
  // The font must be set before fontMetrics() is read, since the alignment offsets below come from
  // the painter's current font.
  painter_->setFont(RealiseFont(font));
  painter_->setPen(ToQColor(color));
  const QFontMetrics metrics = painter_->fontMetrics();
  const int width = metrics.horizontalAdvance(qtext);
  int dx = 0;
  // Integer division rounds towards zero: a width of 7 shifts the text left by 3.
  if (align.horizontal == CWHAlign::Center) dx = -width / 2;
  if (align.horizontal == CWHAlign::Right) dx = -width;
  int dy = 0;
  // Qt places text by its baseline, so Top moves it down by the ascent and Bottom up by the
  // descent; any other vertical alignment puts the baseline on the point.
  if (align.vertical == CWVAlign::Top) dy = metrics.ascent();
  if (align.vertical == CWVAlign::Bottom) dy = -metrics.descent();
  if (!font.turned) {
    painter_->drawText(QPoint(at.x + dx, at.y + dy), qtext);
    return;
  }
  painter_->save();
  // The origin moves to the anchor before the quarter turn anticlockwise, so dx and dy act along
  // and across the turned text, which reads upwards. Save and restore keep the transform from
  // reaching later drawing.
  painter_->translate(at.x, at.y);
  painter_->rotate(-90.0);
  painter_->drawText(QPoint(dx, dy), qtext);
  painter_->restore();
}

// Empty text measures 0 wide but still has the full font height.
CWTextExtent CWPainterSurface::MeasureText(std::string_view text, const CWFont& font) {
  const QFontMetrics metrics(RealiseFont(font), painter_->device());
  return {metrics.horizontalAdvance(ToQString(text)), metrics.ascent() + metrics.descent()};
}

CWFontMetrics CWPainterSurface::GetFontMetrics(const CWFont& font) {
  const QFontMetrics metrics(RealiseFont(font), painter_->device());
  return {metrics.ascent(), metrics.descent(), metrics.averageCharWidth()};
}

void CWPainterSurface::DrawImage(const CJRect& dest, const CWImageView& image) {
  if (image.width <= 0 || image.height <= 0 || dest.Width() <= 0 || dest.Height() <= 0) return;
  const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  // An image with fewer pixels than its size calls for is skipped without an error, so the row
  // copy never reads past the buffer.
  if (image.pixels.size() < count) return;
  // Colour-table words carry 0 in their top byte; Qt's 32-bit RGB format wants 0xFF there.
  QImage qimage(image.width, image.height, QImage::Format_RGB32);
  if (qimage.isNull()) throw CJError(QERR_ALLOC, "CWPainterSurface::DrawImage");
  for (int row = 0; row < image.height; ++row) {
    // A bottom-up image stores its lowest row first: with height 3, target row 0 reads source row
    // 2.
    const int sourceRow = image.bottomUp ? image.height - 1 - row : row;
    const std::uint32_t* source = image.pixels.data() + static_cast<std::size_t>(sourceRow) * image.width;
    auto* target = reinterpret_cast<std::uint32_t*>(qimage.scanLine(row));
    for (int x = 0; x < image.width; ++x) target[x] = source[x] | 0xFF000000u;
  }
  // The picture is stretched to dest when the sizes differ, without smoothing because the
  // constructors turn that hint off.
  painter_->drawImage(ToQRect(dest), qimage);
}

void CWPainterSurface::InvertRectFrame(const CJRect& rect) {
  const int width = rect.Width();
  const int height = rect.Height();
  if (width <= 0 || height <= 0) return;
  // Four strips that never overlap, or a corner would be inverted twice.
  painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QColor white(255, 255, 255);
  painter_->fillRect(QRect(rect.left, rect.top, width, 1), white);
  if (height > 1) painter_->fillRect(QRect(rect.left, rect.bottom - 1, width, 1), white);
  // The side strips skip the top and bottom rows. A 10 x 4 frame takes 10 + 10 + 2 + 2 = 24
  // pixels, and a width of 1 has no separate right side.
  if (height > 2) {
    painter_->fillRect(QRect(rect.left, rect.top + 1, 1, height - 2), white);
    if (width > 1) painter_->fillRect(QRect(rect.right - 1, rect.top + 1, 1, height - 2), white);
  }
  // Later drawing would be XORed too if the normal mode were not set again.
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The new rectangle replaces the earlier clip instead of being intersected with it.
void CWPainterSurface::SetClipRect(const CJRect& rect) { painter_->setClipRect(ToQRect(rect)); }

// Turns clipping off altogether, including a clip that was set on a borrowed painter beforehand.
void CWPainterSurface::ResetClip() { painter_->setClipping(false); }
