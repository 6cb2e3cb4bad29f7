#include "engine/CJPSKReceiver.h"

#include "core/CJCArrayTD.h"
#include "engine/CJBERMgr.h"
#include "engine/CJEnginePublisher.h"

void CJPSKReceiver::Run(const CJSnapshot<CJCArrayTD>& block) {
  // The offset stage is for the dialog's preview only: a measurement never runs it.
  mgr_.SwitchOffsetCarrierOff();
  mgr_.SetInputData(block);
  mgr_.ComputeAll();
}

bool CJPSKReceiver::Publish(CJEnginePublisher& publisher, bool countBitErrors) {
  publisher.ShowProcessed(publisher.SealCopy(mgr_.GetProcessed()));
  publisher.ShowResults(mgr_.GetResults(), MEAS_RESULTS_SINGLE_CARRIER);
  publisher.ShowConstellation(mgr_.GetResults().IsDemodulated() ? &mgr_.GetSymbols() : nullptr);
  // With bit errors on, the counting step repaints once the counts are in the results. A block
  // without a clock line (or, finding frames, without a burst) has no decisions to count: it keeps
  // the counts so far, and the run goes on.
  if (countBitErrors && mgr_.GetIdealSymbols().GetNumPoints() > 0) return true;
  publisher.RepaintResults();
  return false;
}

void CJPSKReceiver::FeedBitErrors(CJBERMgr& counter) const {
  // The decisions stay the receiver's: they are not touched before its next block.
  counter.SetRcvrSymbols(&mgr_.GetIdealSymbols());
  counter.SetSymbolType(mgr_.GetSymbolType());
}
