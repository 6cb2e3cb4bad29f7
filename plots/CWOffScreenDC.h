#pragma once

#include <QImage>

// An off-screen 32-bit image that a window draws into on its own thread before its widget shows the
// picture: paint it through a CWPainterSurface on GetImage(), then hand the widget a copy of the
// image (copies share the pixels until one of them is painted again). Errors carry
// "CWOffScreenDC::<Method>".
class CWOffScreenDC {
 public:
  // An image of width x height, cleared: "Invalid number of rows." for a height of 0 or less,
  // "Invalid width." for a width of 0 or less, code 1 when it cannot be allocated.
  void Initialize(int width, int height);
  // A new cleared image when the size changes, else nothing: "Invalid width.", "Invalid height.".
  void SetSize(int width, int height);
  // Fills the image with the window background colour.
  void Clear();
  // Fills the image with a palette colour; "Invalid color." outside it.
  void FillWithColor(int colorIndex);

  [[nodiscard]] int GetWidth() const { return image_.width(); }
  [[nodiscard]] int GetHeight() const { return image_.height(); }
  [[nodiscard]] QImage& GetImage() { return image_; }
  [[nodiscard]] const QImage& GetImage() const { return image_; }

 private:
  void Allocate(int width, int height);

  QImage image_;
};
