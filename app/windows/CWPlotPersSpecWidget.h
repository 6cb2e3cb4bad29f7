#pragma once

#include "app/windows/CWSpectrumImageWidget.h"

// The widget of the "Input Persistence Spectrum" window over its core, with the flows of its own
// menu and toolbar: "Save Image..." ("Persistence spectrum.png", PNG offered first), "Print Image..."
// ("Persistence Spectrum", the picture fitted to the page) and "Settings..." or "Axes Limits..."
// (the "Persistence Spectrum" dialog on the core's values; the accepted answer goes back to the core).
class CWPlotPersSpecWidget final : public CWSpectrumImageWidget {
 public:
  CWPlotPersSpecWidget(CWWindowThread& thread, QMdiArea& area);

  void EditSettings();
};
