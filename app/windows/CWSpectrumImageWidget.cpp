/*
 * Prints a picture recorded by the core: the printer is chosen on the GUI thread, record runs on
 * the window's thread, and the result is placed and printed back on the GUI thread.
 */
#include "app/windows/CWSpectrumImageWidget.h"

#include <QPageLayout>
#include <QPrinter>

#include <memory>

#include "plots/CWPlotPrinter.h"

void CWSpectrumImageWidget::PrintFitted(const char* docName,
                                        std::function<std::optional<PrintedImage>(CWWindowCore&)> record) {
  std::shared_ptr<QPrinter> printer = ChoosePrinter();
  if (!printer) return;
  // docName is kept as a bare pointer until the answer arrives, so it must outlive this call, as a
  // string constant does.
  AskCore<std::optional<PrintedImage>>(std::move(record), [printer, docName](std::optional<PrintedImage> drawing) {
    if (!drawing) return;
    printer->setDocName(docName);
    const int resolution = printer->resolution();
    const QRect full = printer->pageLayout().fullRectPixels(resolution);
    const QRect paint = printer->pageLayout().paintRectPixels(resolution);
    const CWPrintPlacement place =
        CWPlotPrinter::PlaceToFit(printer->width(), printer->height(), paint.left() - full.left(),
                                  paint.top() - full.top(), drawing->width, drawing->height);
    CWPlotPrinter::PrintAt(*printer, drawing->picture, drawing->width, drawing->height, place);
  });
}
