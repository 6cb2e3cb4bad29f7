#pragma once

#include "app/windows/CWPlot2DToolWidget.h"

// The widget of the "OFDM EVM" window: the x-y plot widget with the flow of "Trace Averaging...", which
// opens the "Trace Averaging" dialog with the core's averaging and hands an accepted answer back.
class CWPlotOFDMEVMWidget final : public CWPlot2DToolWidget {
 public:
  CWPlotOFDMEVMWidget(CWWindowThread& thread, QMdiArea& area);

  void EditTraceAveraging();
};
