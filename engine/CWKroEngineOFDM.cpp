// The engine's OFDM receiver steps (802.11a, LTE, NR) and the 802.11a part of a preparation.
#include <memory>

#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "core/CJOFDMEVMArray.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CWKroEngine.h"

namespace {

// The reference file of the 802.11a bits, by the receiver's bit location.
const char* WLANaReferenceSuffix(int bitLocation) {
  // WLANaBitsToCount switches on the same two locations. Keep the two switches in step, or the
  // received bits would be counted against the wrong reference.
  switch (bitLocation) {
    case CJWLANaRcvrMgrSettings::kBERUserBits:
      return ".user.bitbin";
    case CJWLANaRcvrMgrSettings::kBERChannelBits:
      return ".channel.bitbin";
    default:
      return "";
  }
}

}  // namespace

void CWKroEngine::PrepareWLANa() {
  // The reference file is read only with bit-error counting on, so that a run without it does not
  // need the file.
  if (berOn_) {
    PrepareBitErrors(CJBERMgr::kStandardWLANa,
                     WLANaReferenceSuffix(wlanRcvrMgr_.GetBERBitLocation()));
  }
  wlanRcvrMgr_.ResetEqualizer();
}

// Returns null both for a location without bits to count and for an empty bit array, so the caller
// has a single test. The pointer refers to the manager's own array and is not the caller's to
// free.
const CJChArrayTD* CWKroEngine::WLANaBitsToCount() const {
  const CJWLANaRcvrMgr& mgr = wlanRcvrMgr_;
  const CJChArrayTD* bits = nullptr;
  switch (mgr.GetBERBitLocation()) {
    case CJWLANaRcvrMgrSettings::kBERUserBits:
      bits = &mgr.GetUserBits();
      break;
    case CJWLANaRcvrMgrSettings::kBERChannelBits:
      bits = &mgr.GetChannelBits();
      break;
    default:
      return nullptr;
  }
  return bits->GetNumPoints() > 0 ? bits : nullptr;
}

// Returns the step to run next: the bit-error step when a frame was found, counting is on and
// there are bits, and otherwise the end of the iteration.
int CWKroEngine::RunWLANaReceiver() {
  CJWLANaRcvrMgr& mgr = wlanRcvrMgr_;
  mgr.SetInputData(block_);
  mgr.ComputeAll();
  const CJWLANMeasResults& r = mgr.GetResults();
  // Starting from a copy of the current set keeps what earlier steps put in it. Only the record is
  // replaced, and the snapshot already handed out is left as it was.
  auto results = std::make_unique<CJMeasResultsSet>(*results_);
  results->record = r;
  results_ = MakeSnapshot(std::move(results));
  SetWindow(WindowId::MeasuredResults, int{MEAS_RESULTS_WLANA}, RESULTS_PARAM_KIND);
  SetWindow(WindowId::MeasuredResults, results_, RESULTS_PARAM_RESULTS);
  if (r.frameFound) {
    auto processed = std::make_unique<CJCArrayTD>();
    processed->Set(&mgr.GetProcessed());
    SendToProcessingPlots(MakeSnapshot(std::move(processed)));
    ShowConstellation(&mgr.GetSymbols());
    const CJOFDMEVMArray& evm = mgr.GetEVM();
    // Both traces are needed. With either one empty the EVM window is left alone here, whereas
    // SendOFDMSlotDisplays clears it.
    if (evm.GetTrace1().GetNumPoints() > 0 && evm.GetTrace2().GetNumPoints() > 0) SendEVM(evm);
    // A burst that gave no bits (no SIGNAL, a frame cut short) has nothing to count: it is no
    // reason to end a bit-error run.
    if (berOn_ && WLANaBitsToCount() != nullptr) return ENGINE_STEP_BER;
    SendWindow(WindowId::MeasuredResults, MSG_RESULTS_REPAINT);
  } else if (!(r.shortTSFound && r.longTSFound)) {
    // Reached with no frame and at least one training sequence missing: short found but long not
    // found clears the displays, both found does not.
    ClearOFDMDisplays();
  }
  // A block whose training sequences were found keeps the last frame's displays.
  return ENGINE_STEP_END_OF_ITERATION;
}

// One body for LTE and NR. A manager used with it must offer refSeqFound in its results, a symbol
// array and an EVM array; the callers differ only in the manager and the results kind.
template <typename Manager>
int CWKroEngine::RunOFDMSlotReceiver(Manager& mgr, int displayKind) {
  mgr.SetInputData(block_);
  mgr.ComputeAll();
  auto results = std::make_unique<CJMeasResultsSet>(*results_);
  results->record = mgr.GetResults();
  results_ = MakeSnapshot(std::move(results));
  SetWindow(WindowId::MeasuredResults, displayKind, RESULTS_PARAM_KIND);
  SetWindow(WindowId::MeasuredResults, results_, RESULTS_PARAM_RESULTS);
  return SendOFDMSlotDisplays(mgr.GetResults().refSeqFound, mgr.GetSymbols(), mgr.GetEVM());
}

int CWKroEngine::RunLTEReceiver() {
  return RunOFDMSlotReceiver(lteRcvrMgr_, MEAS_RESULTS_LTE);
}

int CWKroEngine::RunNRReceiver() {
  return RunOFDMSlotReceiver(nrRcvrMgr_, MEAS_RESULTS_NR);
}

// Without a reference sequence the symbols and EVM are not looked at, and the displays are emptied
// instead. Either way the iteration ends here, as these receivers have no bit-error step.
int CWKroEngine::SendOFDMSlotDisplays(bool found, const CJCArray& symbols, const CJOFDMEVMArray& evm) {
  if (!found) {
    ClearOFDMDisplays();
    return ENGINE_STEP_END_OF_ITERATION;
  }
  ShowConstellation(symbols.GetNumPoints() > 0 ? &symbols : nullptr);
  if (evm.GetTrace1().GetNumPoints() > 0 && evm.GetTrace2().GetNumPoints() > 0) {
    SendEVM(evm);
  } else {
    // Otherwise the EVM of an earlier block would stand beside this block's constellation.
    SendWindow(WindowId::OFDMEVM, MSG_PLOT_CLEAR);
  }
  SendWindow(WindowId::MeasuredResults, MSG_RESULTS_REPAINT);
  return ENGINE_STEP_END_OF_ITERATION;
}

void CWKroEngine::ClearOFDMDisplays() {
  SendWindow(WindowId::MeasuredResults, MSG_RESULTS_CLEAR);
  SendWindow(WindowId::MeasuredResults, MSG_RESULTS_REPAINT);
  SendWindow(WindowId::Constellation, MSG_PLOT_CLEAR);
  SendWindow(WindowId::OFDMEVM, MSG_PLOT_CLEAR);
}

// Set takes only the two traces, so the signal kind has to be carried over separately. Callers
// check first that both traces hold points.
void CWKroEngine::SendEVM(const CJOFDMEVMArray& evm) {
  auto copy = std::make_unique<CJOFDMEVMArray>();
  copy->Set(&evm.GetTrace1(), &evm.GetTrace2());
  copy->SetSignalKind(evm.GetSignalKind());
  SetWindow(WindowId::OFDMEVM, MakeSnapshot(std::move(copy)), EVM_PARAM_EVM_DATA);
}
