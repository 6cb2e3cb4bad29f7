#pragma once

#include "app/windows/CWPlot2DToolWidget.h"

// The widget of the "Input Spectrogram" window: the x-y plot widget's toolbar, cursors, overlays and
// mouse forwarding over the spectrogram's core, with the flows of its own menu: "Save Image..."
// ("Spectrogram.jpg", JPEG offered first), "Print Image..." (the picture fitted to the page) and
// "Settings..." (the "Spectrogram Settings" dialog on the core's values, whose accepted answer goes
// back to the core).
class CWPlotSpgmWidget final : public CWPlot2DToolWidget {
 public:
  CWPlotSpgmWidget(CWWindowThread& thread, QMdiArea& area);

  void SaveSpgmImage();
  void PrintSpgmImage();
  void EditSettings();
};
