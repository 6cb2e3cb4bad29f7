/*
 * Owns one 32-bit image and replaces or refills it. Initialize and SetSize check the size, then
 * share Allocate, which makes a cleared picture. Clear and FillWithColor repaint the existing
 * pixels without changing the size.
 */
#include "plots/CWOffScreenDC.h"

#include "core/CJError.h"
#include "plots/CWQtColor.h"
#include "plots/CWColors.h"

// Fills a local image before moving it into image_, so a failed allocation leaves the previous
// picture in place.
void CWOffScreenDC::Allocate(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) throw CJError(QERR_ALLOC);
  image.fill(ToQColor(kWindowBackgroundColor));
  image_ = std::move(image);
}

void CWOffScreenDC::Initialize(int width, int height) {
  try {
    if (height <= 0) throw CJError("Invalid number of rows.");
    if (width <= 0) throw CJError("Invalid width.");
    Allocate(width, height);
  }
  CJ_RETHROW_WITH("CWOffScreenDC::Initialize")
}

void CWOffScreenDC::SetSize(int width, int height) {
  try {
    if (width <= 0) throw CJError("Invalid width.");
    if (height <= 0) throw CJError("Invalid height.");
    if (width == image_.width() && height == image_.height()) return;
    Allocate(width, height);
  }
  CJ_RETHROW_WITH("CWOffScreenDC::SetSize")
}

void CWOffScreenDC::Clear() { image_.fill(ToQColor(kWindowBackgroundColor)); }

void CWOffScreenDC::FillWithColor(int colorIndex) {
  try {
    image_.fill(ToQColor(CWColors::GetRGBColor(colorIndex)));
  }
  CJ_RETHROW_WITH("CWOffScreenDC::FillWithColor")
}
