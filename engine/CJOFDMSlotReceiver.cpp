/*
 * Shows one LTE or NR slot measurement: results first, then, if the reference sequence was found,
 * constellation and EVM.
 */
#include "engine/CJOFDMSlotReceiver.h"

#include "core/CJCArray.h"
#include "core/CJOFDMEVMArray.h"
#include "engine/CJEnginePublisher.h"

template <class Manager, class Settings>
bool CJOFDMSlotReceiver<Manager, Settings>::Publish(CJEnginePublisher& publisher, bool /*countBitErrors*/) {
  const Manager& mgr = this->mgr_;
  publisher.ShowResults(mgr.GetResults(), displayKind_);
  if (!mgr.GetResults().refSeqFound) {
    publisher.ClearOFDMDisplays();
    return false;
  }
  const CJCArray& symbols = mgr.GetSymbols();
  publisher.ShowConstellation(symbols.GetNumPoints() > 0 ? &symbols : nullptr);
  const CJOFDMEVMArray& evm = mgr.GetEVM();
  if (evm.GetTrace1().GetNumPoints() > 0 && evm.GetTrace2().GetNumPoints() > 0) {
    publisher.ShowEVM(evm);
  } else {
    publisher.Send(WindowId::OFDMEVM, MSG_PLOT_CLEAR);
  }
  // No bit-error count follows for these receivers, so the repaint is not left to a later step.
  publisher.RepaintResults();
  return false;
}

// Publish is defined only here, so another manager type needs its own instantiation.
template class CJOFDMSlotReceiver<CJLTERcvrMgr, CJLTERcvrMgrSettings>;
template class CJOFDMSlotReceiver<CJNRRcvrMgr, CJNRRcvrMgrSettings>;
