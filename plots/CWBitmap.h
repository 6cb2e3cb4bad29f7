#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "plots/CWDrawSurface.h"

class CWColorMap;

// The header of a device-independent bitmap, as the image classes describe their pixels.
struct CWBitmapInfoHeader {
  static constexpr int kHeaderBytes = 40;
  int sizeBytes = kHeaderBytes;
  int width = 0;
  int height = 0;  // positive: the lowest row comes first
  int planes = 1;
  int bitsPerPixel = 32;
  int compression = 0;  // none
  int imageSizeBytes = 0;
  int colorsUsed = 0;
  int colorsImportant = 0;
  friend bool operator==(const CWBitmapInfoHeader&, const CWBitmapInfoHeader&) = default;
};

// A 32-bit image filled one row at a time from rows of values (dBm) through a colour map: the
// spectrogram image. Rows are stored bottom-up (row 0 is drawn at the bottom), each pixel a
// colour-table word. Empty until SetSize; errors carry "CWBitmap::<Method>".
class CWBitmap {
 public:
  CWBitmap();

  // Reallocates and blackens the pixels; nothing when the size is unchanged. "Invalid number of
  // rows." for a width or height of 0 or less. A failed allocation leaves the bitmap as it was.
  void SetSize(int width, int height);
  // Every pixel black.
  void ResetContent();
  // Row 'row' from count values: each value limited to minimum ... maximum, scaled to 0 ... 1 and to a
  // colour index 0 ... 255 (halves up; NaN gives 0), coloured by the map. Checks in order: "Invalid
  // row index.", "Null pointer to row data.", "Invalid number of points." (count differs from the
  // width), "Null pointer to color map.", "Null pointer to internal working array." (no size yet).
  void SetRow(int row, const float* values, int count, float maximum, float minimum, const CWColorMap* map);

  [[nodiscard]] int GetWidth() const { return width_; }
  [[nodiscard]] int GetHeight() const { return height_; }
  [[nodiscard]] const CWBitmapInfoHeader& GetHeader() const { return header_; }
  [[nodiscard]] std::span<const std::uint32_t> GetPixels() const { return pixels_; }
  [[nodiscard]] std::span<std::uint32_t> GetPixels() { return pixels_; }
  // The image for CWDrawSurface::DrawImage.
  [[nodiscard]] CWImageView View() const { return {pixels_, width_, height_, true}; }

 private:
  int width_ = 0;
  int height_ = 0;
  CWBitmapInfoHeader header_;
  std::vector<std::uint32_t> pixels_;
  std::vector<float> workingRow_;
};
