#include "app/windows/CWWindowWidgetSet.h"

#include "app/windows/CWPlot2DToolWidget.h"
#include "app/windows/CWPlotCCDFWidget.h"
#include "app/windows/CWPlotOFDMEVMWidget.h"
#include "app/windows/CWPlotSamplesWidget.h"
#include "app/windows/CWPlotSpgmWidget.h"
#include "app/windows/CWSpectrumWindowDialogs.h"
#include "app/windows/CWWindowWidget.h"
#include "plots/CWPlotCTDWndw.h"
#include "plots/CWPlotCorrWndw.h"
#include "plots/CWWindowThreadSet.h"

CWWindowWidgetSet::CWWindowWidgetSet(CWWindowThreadSet& threads, QMdiArea& area) {
  for (std::size_t i = 0; i < kNumWindows; ++i) {
    // Owned by the area; the x-y plot windows and the spectrogram get their toolbar and tools.
    CWWindowThread& thread = threads.Get(kWindowTable[i].id);
    if (kWindowTable[i].controller == WindowController::PlotSpgm) {
      widgets_[i] = new CWPlotSpgmWidget(thread, area);
    } else if (kWindowTable[i].toolbarKind == PLOT_TOOLBAR_NONE) {
      widgets_[i] = new CWWindowWidget(thread, area);
    } else if (kWindowTable[i].controller == WindowController::PlotCCDF) {
      widgets_[i] = new CWPlotCCDFWidget(thread, area);
    } else if (kWindowTable[i].controller == WindowController::PlotEVM) {
      widgets_[i] = new CWPlotOFDMEVMWidget(thread, area);
    } else if (kWindowTable[i].controller == WindowController::PlotIQ) {
      widgets_[i] = new CWPlotSamplesWidget(thread, area, CWPlotCTDWndw::kSaveItem);
    } else if (kWindowTable[i].controller == WindowController::PlotCorr) {
      widgets_[i] = new CWPlotSamplesWidget(thread, area, CWPlotCorrWndw::kSaveItem);
    } else {
      auto* widget = new CWPlot2DToolWidget(thread, area);
      if (kWindowTable[i].controller == WindowController::PlotSpectrumAlt) CWSpectrumWindowDialogs::Install(*widget);
      widgets_[i] = widget;
    }
  }
}
