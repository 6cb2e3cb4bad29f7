#pragma once

#include "app/windows/CWPlot2DToolWidget.h"
#include "app/forms/CJFileChooser.h"

struct CWSaveDataItem;

// The widget of a window that saves its samples ("Input Waveform", "Processing Waveform",
// "Correlation"): the x-y plot widget with the flow of the window's save item. The file dialog offers
// the item's name and filters (renaming the name by the chosen filter when the item asks for it), and
// the core writes the chosen file and reports a failure.
class CWPlotSamplesWidget final : public CWPlot2DToolWidget {
 public:
  CWPlotSamplesWidget(CWWindowThread& thread, QMdiArea& area, const CWSaveDataItem& saveItem);

  void SaveData();

 private:
  CJFileChooserRequest request_;
};
