/*
 * Builds the widget of each window in kWindowTable by looking up its controller in a table of
 * maker functions. The makers share one signature, so the constructor needs no knowledge of the
 * widget types. Windows with the same controller share a row, but each gets its own widget on its
 * own thread object.
 */
#include "app/windows/CWWindowWidgetSet.h"

#include "app/windows/CWPlot2DToolWidget.h"
#include "app/windows/CWPlotCCDFWidget.h"
#include "app/windows/CWPlotOFDMEVMWidget.h"
#include "app/windows/CWPlotPersSpecWidget.h"
#include "app/windows/CWPlotSamplesWidget.h"
#include "app/windows/CWPlotSpgmWidget.h"
#include "app/windows/CWSpectrumWindowDialogs.h"
#include "app/windows/CWWindowWidget.h"
#include "core/WindowOrders.h"
#include "plots/CWPlotCTDWndw.h"
#include "plots/CWPlotCorrWndw.h"
#include "plots/CWWindowThreadSet.h"

namespace {

// Builds a window's widget; the area owns it.
using WidgetMakerFunction = CWWindowWidget* (*)(CWWindowThread&, QMdiArea&);

template <typename Widget>
CWWindowWidget* MakeWidgetOf(CWWindowThread& thread, QMdiArea& area) {
  return new Widget(thread, area);
}

// The save item is a template argument, which leaves the function with the two parameters that
// WidgetMakerFunction allows. It must be an object with static storage.
template <const CWSaveDataItem& SaveItem>
CWWindowWidget* MakeSamplesWidget(CWWindowThread& thread, QMdiArea& area) {
  return new CWPlotSamplesWidget(thread, area, SaveItem);
}

CWWindowWidget* MakeSpectrumWidget(CWWindowThread& thread, QMdiArea& area) {
  auto* widget = new CWPlot2DToolWidget(thread, area);
  // The dialog flows are added here and not in the widget's class, which other controllers use
  // without them.
  CWSpectrumWindowDialogs::Install(*widget);
  return widget;
}

// The widget of each controller's windows: the x-y plot windows and the spectrum images get their
// toolbar and tools, the results windows a plain sub-window.
struct WindowWidgetRow {
  WindowController controller;
  WidgetMakerFunction makeWidget;
};

constexpr std::array<WindowWidgetRow, 11> kWindowWidgetRows{{
    {WindowController::PlotIQ, &MakeSamplesWidget<CWPlotCTDWndw::kSaveItem>},
    {WindowController::PlotSpectrumAlt, &MakeSpectrumWidget},
    {WindowController::PlotConst, &MakeWidgetOf<CWPlot2DToolWidget>},
    {WindowController::PlotEVM, &MakeWidgetOf<CWPlotOFDMEVMWidget>},
    {WindowController::PlotCorr, &MakeSamplesWidget<CWPlotCorrWndw::kSaveItem>},
    {WindowController::PlotCCDF, &MakeWidgetOf<CWPlotCCDFWidget>},
    {WindowController::PlotSpgm, &MakeWidgetOf<CWPlotSpgmWidget>},
    {WindowController::PlotPersSpec, &MakeWidgetOf<CWPlotPersSpecWidget>},
    {WindowController::PlotSweptSA, &MakeWidgetOf<CWPlot2DToolWidget>},
    {WindowController::MeasResults, &MakeWidgetOf<CWWindowWidget>},
    {WindowController::ACPRResults, &MakeWidgetOf<CWWindowWidget>},
}};
// The constructor uses the row it finds without a test, so a missing one has to stop the build
// here.
static_assert(ServesEveryWindow(kWindowWidgetRows), "a window of the table has no widget in app/windows/");

}  // namespace

CWWindowWidgetSet::CWWindowWidgetSet(CWWindowThreadSet& threads, QMdiArea& area) {
  for (std::size_t i = 0; i < kNumWindows; ++i) {
    const WindowTableEntry& entry = kWindowTable[i];
    // Stored by table position but read by Get through the WindowId, so kWindowTable must list the
    // windows in the order of their ids.
    widgets_[i] = FindControllerRow(kWindowWidgetRows, entry.controller)->makeWidget(threads.Get(entry.id), area);
  }
}
