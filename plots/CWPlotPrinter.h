#pragma once

#include <QPicture>

class QPagedPaintDevice;

// Where a printed window image goes on the page: scaled to fit a 5-inch square box at most, keeping
// its proportions, and centred on the page.
struct CWPrintPlacement {
  int x0 = 0;  // device pixels
  int y0 = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const CWPrintPlacement&, const CWPrintPlacement&) = default;
};

// Prints a window's drawing (made for the printer at the image's size) on one page. Shared by the x-y
// plot windows and the image windows.
class CWPlotPrinter {
 public:
  // The print document's name.
  static constexpr const char* kDocumentName = "Vorezuz Ovar";

  // Scale s = min(5 dpiX / imageWidth, 5 dpiY / imageHeight) in single precision; width and height
  // truncated, offsets the integer halves of what is left of the page.
  [[nodiscard]] static CWPrintPlacement Place(int dpiX, int dpiY, int pageWidth, int pageHeight, int imageWidth,
                                              int imageHeight);
  // The image windows' page fit: s = min((pageWidth - 4 ox) / imageWidth, (pageHeight - 4 oy) /
  // imageHeight), ox and oy the printer's offsets or, where one is 0, 1/50 of the page's width or
  // height; width and height truncated and centred on the page.
  [[nodiscard]] static CWPrintPlacement PlaceToFit(int pageWidth, int pageHeight, int offsetX, int offsetY,
                                                   int imageWidth, int imageHeight);
  // Replays picture (imageWidth x imageHeight logical pixels) onto the device's current page.
  static void Print(QPagedPaintDevice& device, const QPicture& picture, int imageWidth, int imageHeight);
  // The same at a placement of the caller's.
  static void PrintAt(QPagedPaintDevice& device, const QPicture& picture, int imageWidth, int imageHeight,
                      const CWPrintPlacement& place);
};
