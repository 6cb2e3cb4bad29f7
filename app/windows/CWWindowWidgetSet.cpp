#include "app/windows/CWWindowWidgetSet.h"

#include "app/windows/CWPlot2DToolWidget.h"
#include "app/windows/CWWindowWidget.h"
#include "plots/CWPlotCTDWndw.h"
#include "plots/CWPlotCorrWndw.h"
#include "plots/CWWindowThreadSet.h"

CWWindowWidgetSet::CWWindowWidgetSet(CWWindowThreadSet& threads, QMdiArea& area) {
  for (std::size_t i = 0; i < kNumWindows; ++i) {
    // Owned by the area; the x-y plot windows get their toolbar and tools.
    CWWindowThread& thread = threads.Get(kWindowTable[i].id);
    if (kWindowTable[i].toolbarKind == PLOT_TOOLBAR_NONE) {
      widgets_[i] = new CWWindowWidget(thread, area);
    } else {
      auto* plot = new CWPlot2DToolWidget(thread, area);
      // The windows that save their samples ask for the file first.
      if (kWindowTable[i].controller == WindowController::PlotIQ) plot->SetSaveDataFlow(CWPlotCTDWndw::kSaveItem);
      if (kWindowTable[i].controller == WindowController::PlotCorr) plot->SetSaveDataFlow(CWPlotCorrWndw::kSaveItem);
      widgets_[i] = plot;
    }
  }
}
