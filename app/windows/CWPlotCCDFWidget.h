#pragma once

#include "app/windows/CWPlot2DToolWidget.h"

// The widget of the "Input CCDF" window: the x-y plot widget with the flows of its own items. "Power
// Range..." opens the "CCDF" dialog with the core's range and hands an accepted answer back; "Save PDF
// Data..." and "Save CDF Data..." ask the core whether it has the histogram (it reports when not),
// then offer "PDF data.txt" or "CDF data.txt" in the file dialog, and the core writes the file.
class CWPlotCCDFWidget final : public CWPlot2DToolWidget {
 public:
  CWPlotCCDFWidget(CWWindowThread& thread, QMdiArea& area);

  void EditPowerRange();
  // command: PLOT_CMD_SAVE_PDF_DATA or PLOT_CMD_SAVE_CDF_DATA.
  void SaveHistogram(int command);
};
