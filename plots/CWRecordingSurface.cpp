/*
 * Appends every drawing call to one list in the order made, as a value that can be compared later.
 * Text measurements are not recorded; they come from the measuring surface if one was given,
 * otherwise from fixed arithmetic on the font height.
 */
#include "plots/CWRecordingSurface.h"

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx): 0xC3 0xA9 is one
// character, as only 0xC3 counts.
int CodePoints(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

}  // namespace

void CWRecordingSurface::FillRect(const CJRect& rect, CWColorRef color) {
  calls_.emplace_back(CWRecordedFill{rect, color});
}

void CWRecordingSurface::FillHatchedRect(const CJRect& rect, CWHatch hatch, CWColorRef color) {
  calls_.emplace_back(CWRecordedHatch{rect, hatch, color});
}

void CWRecordingSurface::FrameRect(const CJRect& rect, CWColorRef color) {
  calls_.emplace_back(CWRecordedFrame{rect, color});
}

void CWRecordingSurface::DrawLine(CWPoint from, CWPoint to, const CWPen& pen) {
  calls_.emplace_back(CWRecordedLine{from, to, pen});
}

void CWRecordingSurface::DrawSegments(std::span<const CWSegment> segments, const CWPen& pen) {
  // The span only views the caller's points, so they are copied to outlive the call.
  calls_.emplace_back(CWRecordedSegments{{segments.begin(), segments.end()}, pen});
}

void CWRecordingSurface::DrawPolyline(std::span<const CWPoint> points, const CWPen& pen) {
  calls_.emplace_back(CWRecordedPolyline{{points.begin(), points.end()}, pen});
}

void CWRecordingSurface::DrawText(CWPoint at, std::string_view text, const CWFont& font,
                                  CWTextAlign align, CWColorRef color) {
  calls_.emplace_back(CWRecordedText{at, std::string(text), font, align, color});
}

CWTextExtent CWRecordingSurface::MeasureText(std::string_view text, const CWFont& font) {
  if (measuring_ != nullptr) return measuring_->MeasureText(text, font);
  // The halving comes first and drops the remainder: three characters at height 15 are 3 * 7 = 21
  // wide, not 22.
  return {CodePoints(text) * (font.heightPx / 2), font.heightPx};
}

CWFontMetrics CWRecordingSurface::GetFontMetrics(const CWFont& font) {
  if (measuring_ != nullptr) return measuring_->GetFontMetrics(font);
  const int ascent = font.heightPx * 4 / 5;
  // The descent is the remainder, so both always add up to the height: 12 gives 9 and 3.
  return {ascent, font.heightPx - ascent, font.heightPx / 2};
}

void CWRecordingSurface::DrawImage(const CJRect& dest, const CWImageView& image) {
  calls_.emplace_back(CWRecordedImage{dest, image.width, image.height, image.bottomUp,
                                      {image.pixels.begin(), image.pixels.end()}});
}

void CWRecordingSurface::InvertRectFrame(const CJRect& rect) {
  calls_.emplace_back(CWRecordedInvert{rect});
}

void CWRecordingSurface::SetClipRect(const CJRect& rect) { calls_.emplace_back(CWRecordedClip{rect}); }

// Recorded as the same type as a set clip, so CallsOf<CWRecordedClip> returns sets and resets in
// sequence.
void CWRecordingSurface::ResetClip() { calls_.emplace_back(CWRecordedClip{std::nullopt}); }
