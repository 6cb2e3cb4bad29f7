/*
 * Ties each window controller to the state ids of its windows and to the function that builds its
 * core. One constant table holds both, and the two public functions look up a row by controller:
 * one calls the row's maker, the other hands out the row's ids. The table is checked at compile
 * time against the windows to be served, and a failed lookup at run time raises an error.
 */
#include "plots/WindowCores.h"

#include <array>
#include <string_view>

#include "core/CJError.h"
#include "core/WindowOrders.h"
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
#include "plots/CWWindowStateIds.h"

namespace {

using CoreMakerFunction = std::unique_ptr<CWWindowCore> (*)(const WindowTableEntry&, CWWindowViewPort&);

// Each instantiation has the signature of CoreMakerFunction, so its address can stand in a table
// row; it serves cores that need nothing beyond their constructor.
template <typename Core>
std::unique_ptr<CWWindowCore> MakeCoreOf(const WindowTableEntry& entry, CWWindowViewPort& viewPort) {
  return std::make_unique<Core>(entry, viewPort);
}

std::unique_ptr<CWWindowCore> MakeWaveformCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort) {
  // The waveform windows name the parts of a sample I and Q.
  auto waveform = std::make_unique<CWUIPlotIQ>(entry, viewPort);
  // Set while the pointer still has its concrete type; the caller receives only a CWWindowCore.
  waveform->SetIQNaming(true);
  return waveform;
}

// The state ids of the controllers that share the SPGM_PARAM numbers.
constexpr CWWindowStateIds SpgmParamStateIds(std::string_view controllerName, std::string_view threadName) {
  // Five rows of the table take their ids from here, so a change to one of these numbers reaches
  // the PlotIQ, PlotCorr, PlotCCDF, PlotSpgm and PlotPersSpec windows together.
  return {controllerName, threadName, SPGM_PARAM_VISIBLE, SPGM_PARAM_WINDOW_RECT, SPGM_PARAM_PARENT_AREA,
          SPGM_PARAM_SETTINGS_PREFIX, SPGM_PARAM_TOOLBAR};
}

// What plots/ keeps for each controller: the state ids its windows share and the maker of its core.
struct WindowControllerRow {
  WindowController controller;
  CWWindowStateIds stateIds;
  CoreMakerFunction makeCore;
};

// A new controller needs a row here and a higher array size. With the size raised but no row
// added, the last element would be value-initialised and its makeCore null. The rows for PlotConst
// and PlotEVM pass 0 as settings prefix, and the two results rows pass 0 for both prefix and
// toolbar.
constexpr std::array<WindowControllerRow, 11> kWindowControllerRows{{
    {WindowController::PlotIQ, SpgmParamStateIds("CWUIPlotIQ", "CWUIPlotIQThread"), &MakeWaveformCore},
    {WindowController::PlotSpectrumAlt,
     {"CWUIPlotSpectrumAlt", "CWUIPlotSpectrumAltThread", SPECTRUM_PARAM_VISIBLE, SPECTRUM_PARAM_WINDOW_RECT,
      SPECTRUM_PARAM_PARENT_AREA, SPECTRUM_PARAM_SETTINGS_PREFIX, SPECTRUM_PARAM_TOOLBAR},
     &MakeCoreOf<CWUIPlotSpectrumAlt>},
    {WindowController::PlotConst,
     {"CWUIPlotConst", "CWUIPlotConstThread", CONST_PARAM_VISIBLE, CONST_PARAM_WINDOW_RECT,
      CONST_PARAM_PARENT_AREA, 0, CONST_PARAM_TOOLBAR},
     &MakeCoreOf<CWUIPlotConst>},
    {WindowController::PlotEVM,
     {"CWUIPlotEVM", "CWUIPlotEVMThread", EVM_PARAM_VISIBLE, EVM_PARAM_WINDOW_RECT, EVM_PARAM_PARENT_AREA, 0,
      EVM_PARAM_TOOLBAR},
     &MakeCoreOf<CWUIPlotEVM>},
    {WindowController::PlotCorr, SpgmParamStateIds("CWUIPlotCorr", "CWUIPlotCorrThread"), &MakeCoreOf<CWUIPlotCorr>},
    {WindowController::PlotCCDF, SpgmParamStateIds("CWUIPlotCCDF", "CWUIPlotCCDFThread"), &MakeCoreOf<CWUIPlotCCDF>},
    {WindowController::PlotSpgm, SpgmParamStateIds("CWUIPlotSpgm", "CWUIPlotSpgmThread"), &MakeCoreOf<CWUIPlotSpgm>},
    {WindowController::PlotPersSpec, SpgmParamStateIds("CWUIPlotPersSpec", "CWUIPlotPersSpecThread"),
     &MakeCoreOf<CWUIPlotPersSpec>},
    {WindowController::PlotSweptSA,
     {"CWUIPlotSweptSA", "CWUIPlotSweptSAThread", SWEPT_PARAM_VISIBLE, SWEPT_PARAM_WINDOW_RECT,
      SWEPT_PARAM_PARENT_AREA, SWEPT_PARAM_SETTINGS_PREFIX, SWEPT_PARAM_TOOLBAR},
     &MakeCoreOf<CWUIPlotSweptSA>},
    {WindowController::MeasResults,
     {"CWUIMeasResults", "CWUIMeasResultsThread", RESULTS_PARAM_VISIBLE, RESULTS_PARAM_WINDOW_RECT,
      RESULTS_PARAM_PARENT_AREA, 0, 0},
     &MakeCoreOf<CWUIMeasResults>},
    {WindowController::ACPRResults,
     {"CWUIACPRResults", "CWUIACPRResultsThread", ACPR_RESULTS_PARAM_VISIBLE, ACPR_RESULTS_PARAM_WINDOW_RECT,
      ACPR_RESULTS_PARAM_PARENT_AREA, 0, 0},
     &MakeCoreOf<CWUIACPRResults>},
}};
static_assert(ServesEveryWindow(kWindowControllerRows), "a window of the table has no core or state ids in plots/");

const WindowControllerRow& ControllerRowOf(WindowController controller) {
  // The row found lies in the constexpr table, so the reference returned stays valid for the whole
  // run. The throw keeps a null row from being dereferenced when a controller value has no entry.
  const WindowControllerRow* row = FindControllerRow(kWindowControllerRows, controller);
  if (row == nullptr) throw CJError("Programming error: the window table names a controller without a core.");
  return *row;
}

}  // namespace

std::unique_ptr<CWWindowCore> MakeWindowCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort) {
  return ControllerRowOf(entry.controller).makeCore(entry, viewPort);
}

// The reference points into the constant table, so callers may keep it and need not copy the ids.
const CWWindowStateIds& GetWindowStateIds(WindowController controller) {
  return ControllerRowOf(controller).stateIds;
}
