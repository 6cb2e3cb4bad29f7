#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/CJRect.h"
#include "plots/CWColorRef.h"

// One device pixel position.
struct CWPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const CWPoint&, const CWPoint&) = default;
};

// A line from 'from' to 'to'.
struct CWSegment {
  CWPoint from;
  CWPoint to;
  friend bool operator==(const CWSegment&, const CWSegment&) = default;
};

// A solid pen. Width 0 is the thinnest line, one device pixel whatever the scaling; a width of 1 or
// more is in logical units and grows with the scaling (printing).
struct CWPen {
  CWColorRef color = 0;
  int width = 0;
  friend bool operator==(const CWPen&, const CWPen&) = default;
};

// Hatch patterns of band blocks; the pattern repeats every 8 device pixels from the device origin.
enum class CWHatch {
  DiagonalCross,  // 45-degree crosshatch
  Upward,         // 45-degree lines rising from left to right
  Downward,       // 45-degree lines falling from left to right
  Horizontal,
};

enum class CWFontFamily {
  Sans,  // DejaVu Sans: every plot and window text
  Mono,  // DejaVu Sans Mono: tables that line up by character
};

// A font by description; the surface realises it.
struct CWFont {
  CWFontFamily family = CWFontFamily::Sans;
  // Character cell height (ascent + descent) in pixels.
  int heightPx = 14;
  bool bold = false;
  // Turned by 90 degrees counter-clockwise: the text reads upwards.
  bool turned = false;
  friend bool operator==(const CWFont&, const CWFont&) = default;
};

enum class CWHAlign { Left, Center, Right };
enum class CWVAlign { Top, Baseline, Bottom };

// Where the reference point of a text lies on the text, taken in the text's own direction: for a
// turned text "bottom" is its right-hand side on the device.
struct CWTextAlign {
  CWHAlign horizontal = CWHAlign::Left;
  CWVAlign vertical = CWVAlign::Top;
  friend bool operator==(const CWTextAlign&, const CWTextAlign&) = default;
};

struct CWTextExtent {
  int width = 0;
  int height = 0;
  friend bool operator==(const CWTextExtent&, const CWTextExtent&) = default;
};

struct CWFontMetrics {
  int ascent = 0;
  int descent = 0;
  int averageCharWidth = 0;
  [[nodiscard]] int Height() const { return ascent + descent; }
};

// A 32-bit image in the colour-table word layout 0x00RRGGBB (bytes blue, green, red, 0 in memory),
// row-major, width pixels a row. Bottom-up images hold their lowest row first.
struct CWImageView {
  std::span<const std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  bool bottomUp = false;
};

// The drawing operations of every plot and window of the system, with one set of pixel rules, so that
// a drawing lands on the same pixels on every target and tests can name them: rectangles include left
// and top and leave out right and bottom; lines leave out their end point; texts are drawn without a
// background. Colours are CWColorRef values.
//
// CWPainterSurface draws on any QPainter target; CWRecordingSurface records the calls for tests.
class CWDrawSurface {
 public:
  virtual ~CWDrawSurface();

  // Solid fill; an empty or inverted rectangle paints nothing (so for every rectangle below).
  virtual void FillRect(const CJRect& rect, CWColorRef color) = 0;
  // Hatch lines in the colour; the gaps keep what lies below.
  virtual void FillHatchedRect(const CJRect& rect, CWHatch hatch, CWColorRef color) = 0;
  // A one-pixel border just inside the rectangle.
  virtual void FrameRect(const CJRect& rect, CWColorRef color) = 0;
  // From 'from' to 'to'; 'to' itself stays unpainted. A line to its own start paints nothing.
  virtual void DrawLine(CWPoint from, CWPoint to, const CWPen& pen) = 0;
  // Separate lines, each as DrawLine paints it.
  virtual void DrawSegments(std::span<const CWSegment> segments, const CWPen& pen) = 0;
  // Joined lines through the points; the last point stays unpainted unless another line passes it.
  // Fewer than two points paint nothing.
  virtual void DrawPolyline(std::span<const CWPoint> points, const CWPen& pen) = 0;
  // UTF-8 text with its reference point at 'at'.
  virtual void DrawText(CWPoint at, std::string_view text, const CWFont& font, CWTextAlign align,
                        CWColorRef color) = 0;
  // Width and height of the text in its own direction.
  virtual CWTextExtent MeasureText(std::string_view text, const CWFont& font) = 0;
  virtual CWFontMetrics GetFontMetrics(const CWFont& font) = 0;
  // The whole image stretched onto the rectangle, nearest pixel.
  virtual void DrawImage(const CJRect& dest, const CWImageView& image) = 0;
  // Inverts the pixels of a one-pixel border just inside the rectangle (XOR); a second call with the
  // same rectangle restores them. Drag feedback on raster targets.
  virtual void InvertRectFrame(const CJRect& rect) = 0;
  // Later operations paint only inside the rectangle, until ResetClip.
  virtual void SetClipRect(const CJRect& rect) = 0;
  virtual void ResetClip() = 0;

  // Text cut at each tab: pieces after a tab start at the next tab stop. Stops are pixel offsets from
  // tabOriginX; none gives a stop every 8 average character widths, one a stop at each multiple of
  // it, more the listed stops (a piece past the last stop follows its text). Left-aligned pieces with
  // the vertical alignment given. Returns the extent from 'at' to the end of the last piece.
  CWTextExtent DrawTabbedText(CWPoint at, std::string_view text, const CWFont& font, CWVAlign vertical,
                              std::span<const int> tabStopsPx, int tabOriginX, CWColorRef color);
};
