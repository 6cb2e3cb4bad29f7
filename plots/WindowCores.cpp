#include "plots/WindowCores.h"

#include "core/CJError.h"
#include "plots/CWUIACPRResults.h"
#include "plots/CWUIMeasResults.h"
#include "plots/CWUIPlotCCDF.h"
#include "plots/CWUIPlotConst.h"
#include "plots/CWUIPlotCorr.h"
#include "plots/CWUIPlotEVM.h"
#include "plots/CWUIPlotIQ.h"
#include "plots/CWUIPlotPersSpec.h"
#include "plots/CWUIPlotSpectrumAlt.h"
#include "plots/CWUIPlotSpgm.h"
#include "plots/CWUIPlotSweptSA.h"

std::unique_ptr<CWWindowCore> MakeWindowCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort) {
  switch (entry.controller) {
    case WindowController::ACPRResults:
      return std::make_unique<CWUIACPRResults>(entry, viewPort);
    case WindowController::MeasResults:
      return std::make_unique<CWUIMeasResults>(entry, viewPort);
    case WindowController::PlotIQ: {
      // The waveform windows name the parts of a sample I and Q.
      auto waveform = std::make_unique<CWUIPlotIQ>(entry, viewPort);
      waveform->SetIQNaming(true);
      return waveform;
    }
    case WindowController::PlotCorr:
      return std::make_unique<CWUIPlotCorr>(entry, viewPort);
    case WindowController::PlotSweptSA:
      return std::make_unique<CWUIPlotSweptSA>(entry, viewPort);
    case WindowController::PlotConst:
      return std::make_unique<CWUIPlotConst>(entry, viewPort);
    case WindowController::PlotCCDF:
      return std::make_unique<CWUIPlotCCDF>(entry, viewPort);
    case WindowController::PlotEVM:
      return std::make_unique<CWUIPlotEVM>(entry, viewPort);
    case WindowController::PlotSpectrumAlt:
      return std::make_unique<CWUIPlotSpectrumAlt>(entry, viewPort);
    case WindowController::PlotSpgm:
      return std::make_unique<CWUIPlotSpgm>(entry, viewPort);
    case WindowController::PlotPersSpec:
      return std::make_unique<CWUIPlotPersSpec>(entry, viewPort);
  }
  throw CJError("Programming error: the window table names a controller without a core.");
}
