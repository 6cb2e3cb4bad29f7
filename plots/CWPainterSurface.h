#pragma once

#include <memory>
#include <vector>

#include "plots/CWDrawSurface.h"

class QPaintDevice;
class QPainter;
class QFont;
class QLine;
class QPoint;

// The drawing surface over a QPainter: a QImage (on any thread, no display needed), a printer or an
// SVG generator. Nothing is antialiased but text.
//
// On a pixel target (no scaling: the painter maps logical to device pixels by a whole-pixel shift)
// thin lines keep GDI's pixels exactly where the line is horizontal, vertical or diagonal: the start
// pixel painted, the end pixel left out, whichever the direction. Other slopes end one pixel short of
// their end point on a line of Qt's choosing. Scaled targets get the geometric lines.
//
// Text needs the process's QGuiApplication (the font database); without one a text call throws.
class CWPainterSurface final : public CWDrawSurface {
 public:
  // Begins painting on the device; painting ends when the surface is destroyed. "Error starting to
  // paint." when the device refuses (a null image).
  explicit CWPainterSurface(QPaintDevice& device);
  // Paints through a painter that the caller has begun and will end; pen, brush and modes are set
  // as each call needs them.
  explicit CWPainterSurface(QPainter& painter);
  ~CWPainterSurface() override;
  CWPainterSurface(const CWPainterSurface&) = delete;
  CWPainterSurface& operator=(const CWPainterSurface&) = delete;

  void FillRect(const CJRect& rect, CWColorRef color) override;
  void FillHatchedRect(const CJRect& rect, CWHatch hatch, CWColorRef color) override;
  void FrameRect(const CJRect& rect, CWColorRef color) override;
  void DrawLine(CWPoint from, CWPoint to, const CWPen& pen) override;
  void DrawSegments(std::span<const CWSegment> segments, const CWPen& pen) override;
  void DrawPolyline(std::span<const CWPoint> points, const CWPen& pen) override;
  void DrawText(CWPoint at, std::string_view text, const CWFont& font, CWTextAlign align,
                CWColorRef color) override;
  CWTextExtent MeasureText(std::string_view text, const CWFont& font) override;
  CWFontMetrics GetFontMetrics(const CWFont& font) override;
  void DrawImage(const CJRect& dest, const CWImageView& image) override;
  void InvertRectFrame(const CJRect& rect) override;
  void SetClipRect(const CJRect& rect) override;
  void ResetClip() override;

 private:
  [[nodiscard]] bool IsPixelTarget() const;
  // The Qt font for a description: DejaVu at the largest pixel size whose cell fits the height.
  [[nodiscard]] QFont RealiseFont(const CWFont& font) const;
  // Sets a thin pen for lines drawn to their last painted pixel.
  void UsePixelPen(CWColorRef color);
  // Queues the Qt line of a segment drawn to its last painted pixel.
  void AddPixelSegment(CWPoint from, CWPoint to);
  void FlushPixelSegments();
  // Sets the pen for geometric lines.
  void UseGeometricPen(const CWPen& pen);

  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_;
  // Lines and single pixels queued by AddPixelSegment, reused from call to call.
  std::vector<QLine> lines_;
  std::vector<QPoint> dots_;
  std::vector<QPoint> polyline_;
};
