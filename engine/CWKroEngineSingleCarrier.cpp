// The engine's steps of the DVB and DOCSIS receivers, and the delivery of single-carrier results
// that they share with the PSK/QAM step.
#include <memory>
#include <utility>

#include "core/CJCArrayTD.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CWKroEngine.h"

// Puts the record into a copy of the current set, so that the set's other parts survive, and makes
// it results_ before the windows are told. No repaint is sent here: the DVB and DOCSIS steps send
// theirs after this returns.
void CWKroEngine::SendSingleCarrierResults(const CJPSKMeasResults& results, int displayKind,
                                           const CJCArrayTD& symbols, bool showSymbols) {
  auto set = std::make_unique<CJMeasResultsSet>(*results_);
  set->record = results;
  results_ = MakeSnapshot(std::move(set));
  SetWindow(WindowId::MeasuredResults, displayKind, RESULTS_PARAM_KIND);
  SetWindow(WindowId::MeasuredResults, results_, RESULTS_PARAM_RESULTS);
  ShowConstellation(showSymbols ? &symbols : nullptr);
}

// Null means there is nothing to show and clears the plot. Otherwise the symbols are copied, so
// the caller's array may change once this returns.
void CWKroEngine::ShowConstellation(const CJCArray* symbols) {
  if (symbols == nullptr) {
    SendWindow(WindowId::Constellation, MSG_PLOT_CLEAR);
    return;
  }
  auto copy = std::make_unique<CJCArray>();
  copy->Set(symbols);
  SetWindow(WindowId::Constellation, MakeSnapshot(std::move(copy)), CONST_PARAM_DATA);
}

void CWKroEngine::RunDVBReceiver() {
  CJDvbRcvrMgr& mgr = dvbRcvrMgr_;
  mgr.SetInputData(block_);
  mgr.ComputeAll();
  // An empty payload sends nothing, so the processing plots are not touched; the correlation plot
  // below is cleared in the like case.
  if (mgr.GetPayload().GetNumPoints() > 0) {
    auto payload = std::make_unique<CJCArrayTD>();
    payload->Set(&mgr.GetPayload());
    SendToProcessingPlots(MakeSnapshot(std::move(payload)));
  }
  if (mgr.GetCorrelation().GetNumPoints() > 0) {
    auto correlation = std::make_unique<CJCArrayTD>();
    correlation->Set(&mgr.GetCorrelation());
    SetWindow(WindowId::Correlation, MakeSnapshot(std::move(correlation)), SPGM_PARAM_DATA);
  } else {
    // A block without a frame start leaves no trace of the last frame.
    SendWindow(WindowId::Correlation, MSG_PLOT_CLEAR);
  }
  // Without a carrier the results still go out, but the constellation is cleared instead of
  // showing symbols.
  SendSingleCarrierResults(mgr.GetResults(), MEAS_RESULTS_DVB, mgr.GetSymbols(), mgr.GetResults().carrierFound);
  SendWindow(WindowId::MeasuredResults, MSG_RESULTS_REPAINT);
}

// Uses the general single-carrier results kind and, unlike the DVB step, sends neither a processed
// block nor a correlation.
void CWKroEngine::RunDocsisReceiver() {
  CJDocsisRcvrMgr& mgr = docsisRcvrMgr_;
  mgr.SetInputData(block_);
  mgr.ComputeAll();
  SendSingleCarrierResults(mgr.GetResults(), MEAS_RESULTS_SINGLE_CARRIER, mgr.GetSymbols(),
                           mgr.GetResults().carrierFound);
  SendWindow(WindowId::MeasuredResults, MSG_RESULTS_REPAINT);
}
