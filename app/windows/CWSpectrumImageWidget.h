#pragma once

#include <QPicture>

#include <functional>
#include <optional>

#include "app/windows/CWPlot2DToolWidget.h"

// The widget of an image window of spectra (spectrogram, persistence spectrum): the x-y plot
// widget's toolbar, cursors, overlays and mouse forwarding, plus printing the core's picture fitted
// to the page.
class CWSpectrumImageWidget : public CWPlot2DToolWidget {
 public:
  CWSpectrumImageWidget(CWWindowThread& thread, QMdiArea& area) : CWPlot2DToolWidget(thread, area) {}

 protected:
  // The picture a core records for the printer, at its export size.
  struct PrintedImage {
    QPicture picture;
    int width = 0;
    int height = 0;
  };
  // "Print Image...": the chosen printer gets a document named docName with the picture of a core of
  // type Core (RecordPrintPicture, GetExportWidth, GetExportHeight) scaled to fit the page.
  template <class Core>
  void PrintFittedImage(const char* docName) {
    PrintFitted(docName, [](CWWindowCore& core) -> std::optional<PrintedImage> {
      auto* image = dynamic_cast<Core*>(&core);
      if (image == nullptr) return std::nullopt;
      return PrintedImage{image->RecordPrintPicture(), image->GetExportWidth(), image->GetExportHeight()};
    });
  }

 private:
  void PrintFitted(const char* docName, std::function<std::optional<PrintedImage>(CWWindowCore&)> record);
};
