#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "plots/CWDrawSurface.h"

// One recorded call of each drawing operation.
struct CWRecordedFill {
  CJRect rect;
  CWColorRef color = 0;
  friend bool operator==(const CWRecordedFill&, const CWRecordedFill&) = default;
};
struct CWRecordedHatch {
  CJRect rect;
  CWHatch hatch = CWHatch::DiagonalCross;
  CWColorRef color = 0;
  friend bool operator==(const CWRecordedHatch&, const CWRecordedHatch&) = default;
};
struct CWRecordedFrame {
  CJRect rect;
  CWColorRef color = 0;
  friend bool operator==(const CWRecordedFrame&, const CWRecordedFrame&) = default;
};
struct CWRecordedLine {
  CWPoint from;
  CWPoint to;
  CWPen pen;
  friend bool operator==(const CWRecordedLine&, const CWRecordedLine&) = default;
};
struct CWRecordedSegments {
  std::vector<CWSegment> segments;
  CWPen pen;
  friend bool operator==(const CWRecordedSegments&, const CWRecordedSegments&) = default;
};
struct CWRecordedPolyline {
  std::vector<CWPoint> points;
  CWPen pen;
  friend bool operator==(const CWRecordedPolyline&, const CWRecordedPolyline&) = default;
};
struct CWRecordedText {
  CWPoint at;
  std::string text;
  CWFont font;
  CWTextAlign align;
  CWColorRef color = 0;
  friend bool operator==(const CWRecordedText&, const CWRecordedText&) = default;
};
struct CWRecordedImage {
  CJRect dest;
  int width = 0;
  int height = 0;
  bool bottomUp = false;
  std::vector<std::uint32_t> pixels;
  friend bool operator==(const CWRecordedImage&, const CWRecordedImage&) = default;
};
struct CWRecordedInvert {
  CJRect rect;
  friend bool operator==(const CWRecordedInvert&, const CWRecordedInvert&) = default;
};
// A clip rectangle set, or none when the clip was reset.
struct CWRecordedClip {
  std::optional<CJRect> rect;
  friend bool operator==(const CWRecordedClip&, const CWRecordedClip&) = default;
};

using CWDrawCall = std::variant<CWRecordedFill, CWRecordedHatch, CWRecordedFrame, CWRecordedLine,
                                CWRecordedSegments, CWRecordedPolyline, CWRecordedText, CWRecordedImage, CWRecordedInvert,
                                CWRecordedClip>;

// A surface that paints nothing and records every call, so that tests assert a layout exactly. Its
// font metrics are fixed and independent of any installed font: for a cell height h the ascent is
// 4h/5 (integer division), the descent the rest, and every character (UTF-8 code point) h/2 wide;
// or, given a surface that measures, that surface's, so that a layout is checked with real fonts.
class CWRecordingSurface final : public CWDrawSurface {
 public:
  CWRecordingSurface() = default;
  explicit CWRecordingSurface(CWDrawSurface& measuring) : measuring_(&measuring) {}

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

  [[nodiscard]] const std::vector<CWDrawCall>& Calls() const { return calls_; }
  // The recorded calls of one kind, in order.
  template <typename Call>
  [[nodiscard]] std::vector<Call> CallsOf() const {
    std::vector<Call> found;
    for (const CWDrawCall& call : calls_) {
      if (const auto* c = std::get_if<Call>(&call)) found.push_back(*c);
    }
    return found;
  }
  void ClearCalls() { calls_.clear(); }

 private:
  CWDrawSurface* measuring_ = nullptr;
  std::vector<CWDrawCall> calls_;
};
