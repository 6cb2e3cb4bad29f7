#include "plots/WindowCores.h"

#include "plots/CWPlaceholderCore.h"
#include "plots/CWPlotCCDFWndw.h"
#include "plots/CWPlotOFDMEVMWndw.h"
#include "plots/CWPlotSAWndwAlt.h"
#include "plots/CWPlotSpgmWndw.h"
#include "plots/CWUIMeasResults.h"
#include "plots/CWUIPlotConst.h"

std::unique_ptr<CWWindowCore> MakeWindowCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort) {
  switch (entry.controller) {
    case WindowController::MeasResults:
      return std::make_unique<CWUIMeasResults>(entry, viewPort);
    case WindowController::PlotConst:
      return std::make_unique<CWUIPlotConst>(entry, viewPort);
    case WindowController::PlotCCDF:
      return std::make_unique<CWPlotCCDFWndw>(entry, viewPort);
    case WindowController::PlotEVM:
      return std::make_unique<CWPlotOFDMEVMWndw>(entry, viewPort);
    case WindowController::PlotSpectrumAlt:
      return std::make_unique<CWPlotSAWndwAlt>(entry, viewPort);
    case WindowController::PlotSpgm:
      return std::make_unique<CWPlotSpgmWndw>(entry, viewPort);
    default:
      return std::make_unique<CWPlaceholderCore>(entry, viewPort);
  }
}
