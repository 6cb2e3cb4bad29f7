// The engine's steps of the frequency-shift-keying receivers: Bluetooth, FSK and GSM.
#include <memory>

#include "core/CJCArrayTD.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CWKroEngine.h"

namespace {

// A sealed copy of the receiver's processed block; one the receiver did not fill gives an empty block.
CJSnapshot<CJCArrayTD> SealFSKFamilyProcessed(const CJCArrayTD& output) {
  auto copy = std::make_unique<CJCArrayTD>();
  if (output.GetNumPoints() > 0) copy->Set(&output);
  return MakeSnapshot(std::move(copy));
}

}  // namespace

template <typename Manager>
void CWKroEngine::RunFSKFamilyReceiver(Manager& mgr, int displayKind) {
  mgr.SetInputData(block_);
  mgr.ComputeAll();
  SendToProcessingPlots(SealFSKFamilyProcessed(mgr.GetProcessed()));
  auto results = std::make_unique<CJMeasResultsSet>();
  results->Set(&mgr.GetResults());
  // The receiver's set holds no time-domain record: the block's, from the spectrum step, stays.
  if (results_->td) results->td = CJTDMeasResults::MakeCopy(results_->td.get());
  results_ = MakeSnapshot(std::move(results));
  SetWindow(WindowId::MeasuredResults, displayKind, RESULTS_PARAM_KIND);
  SetWindow(WindowId::MeasuredResults, results_, RESULTS_PARAM_RESULTS);
  ShowConstellation(mgr.HasValidRecord() ? &mgr.GetSymbols() : nullptr);
  SendWindow(WindowId::MeasuredResults, MSG_RESULTS_REPAINT);
}

template void CWKroEngine::RunFSKFamilyReceiver(CJBTRcvrMgr&, int);
template void CWKroEngine::RunFSKFamilyReceiver(CJFSKRcvrMgr&, int);
template void CWKroEngine::RunFSKFamilyReceiver(CJGSMRcvrMgr&, int);
