/*
 * Hands a block's outputs to the publisher: the processed block, the results set, the
 * constellation and last the repaint, which thus follows the set it is to show.
 */
#include "engine/CJFSKFamilyReceiver.h"

#include <memory>

#include "core/CJCArrayTD.h"
#include "engine/CJEnginePublisher.h"

template <class Manager, class Settings, ReceiverSettingsUse use>
bool CJFSKFamilyReceiver<Manager, Settings, use>::Publish(CJEnginePublisher& publisher, bool /*countBitErrors*/) {
  const Manager& mgr = this->mgr_;
  // A receiver that did not fill its processed block gives the windows an empty one.
  const CJCArrayTD& processed = mgr.GetProcessed();
  publisher.ShowProcessed(processed.GetNumPoints() > 0 ? publisher.SealCopy(processed)
                                                       : MakeSnapshot(std::make_unique<CJCArrayTD>()));
  publisher.ShowResultsSet(mgr.GetResults(), displayKind_);
  // Null clears the plot, so a block without a symbol clock does not leave earlier symbols
  // standing.
  publisher.ShowConstellation(mgr.HasValidRecord() ? &mgr.GetSymbols() : nullptr);
  publisher.RepaintResults();
  // No decisions to count, so no counting step will repaint; hence the repaint above.
  return false;
}

template class CJFSKFamilyReceiver<CJBTRcvrMgr, CJBTRcvrMgrSettings, ReceiverSettingsUse::Fixed>;
template class CJFSKFamilyReceiver<CJFSKRcvrMgr, CJFSKRcvrMgrSettings, ReceiverSettingsUse::Kept>;
template class CJFSKFamilyReceiver<CJGSMRcvrMgr, CJGSMRcvrMgrSettings, ReceiverSettingsUse::NotKept>;
