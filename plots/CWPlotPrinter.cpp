#include "plots/CWPlotPrinter.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

constexpr float kPrintBoxInches = 5.0F;

}  // namespace

CWPrintPlacement CWPlotPrinter::Place(int dpiX, int dpiY, int pageWidth, int pageHeight, int imageWidth,
                                      int imageHeight) {
  if (imageWidth <= 0 || imageHeight <= 0) return {};
  const float scale = std::min(kPrintBoxInches * static_cast<float>(dpiX) / static_cast<float>(imageWidth),
                               kPrintBoxInches * static_cast<float>(dpiY) / static_cast<float>(imageHeight));
  const int width = static_cast<int>(static_cast<float>(imageWidth) * scale);
  const int height = static_cast<int>(static_cast<float>(imageHeight) * scale);
  return {(pageWidth - width) / 2, (pageHeight - height) / 2, width, height};
}

CWPrintPlacement CWPlotPrinter::PlaceToFit(int pageWidth, int pageHeight, int offsetX, int offsetY, int imageWidth,
                                           int imageHeight) {
  if (imageWidth <= 0 || imageHeight <= 0) return {};
  const int ox = offsetX != 0 ? offsetX : pageWidth / 50;
  const int oy = offsetY != 0 ? offsetY : pageHeight / 50;
  const double scale = std::min(static_cast<double>(pageWidth - 4 * ox) / imageWidth,
                                static_cast<double>(pageHeight - 4 * oy) / imageHeight);
  const int width = static_cast<int>(imageWidth * scale);
  const int height = static_cast<int>(imageHeight * scale);
  return {(pageWidth - width) / 2, (pageHeight - height) / 2, width, height};
}

void CWPlotPrinter::Print(QPagedPaintDevice& device, const QPicture& picture, int imageWidth, int imageHeight) {
  PrintAt(device, picture, imageWidth, imageHeight,
          Place(device.logicalDpiX(), device.logicalDpiY(), device.width(), device.height(), imageWidth, imageHeight));
}

void CWPlotPrinter::PrintAt(QPagedPaintDevice& device, const QPicture& picture, int imageWidth, int imageHeight,
                            const CWPrintPlacement& place) {
  QPainter painter(&device);
  painter.setViewport(place.x0, place.y0, place.width, place.height);
  painter.setWindow(0, 0, imageWidth, imageHeight);
  painter.drawPicture(0, 0, picture);
}
