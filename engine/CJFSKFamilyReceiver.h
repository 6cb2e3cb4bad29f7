#pragma once

#include "engine/CJBTRcvrMgr.h"
#include "engine/CJFSKRcvrMgr.h"
#include "engine/CJFSKRcvrMgrSettings.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/CJManagedReceiver.h"

// A frequency-shift-keying receiver (Bluetooth, FSK, GSM): its processed block, its own results set
// (with the block's time-domain figures) and its symbols each block.
template <class Manager, class Settings, ReceiverSettingsUse use>
class CJFSKFamilyReceiver : public CJManagedReceiver<Manager, Settings, use> {
 public:
  // displayKind: the Measured Results layout of its results.
  explicit CJFSKFamilyReceiver(int displayKind) : displayKind_(displayKind) {}
  bool Publish(CJEnginePublisher& publisher, bool countBitErrors) override;
  [[nodiscard]] bool MeasuresItsOwnSpectrum() const override { return true; }

 private:
  const int displayKind_;
};

// Bluetooth has nothing to set, and the GSM timeslot count is not kept.
using CJBTReceiver = CJFSKFamilyReceiver<CJBTRcvrMgr, CJBTRcvrMgrSettings, ReceiverSettingsUse::Fixed>;
using CJFSKReceiver = CJFSKFamilyReceiver<CJFSKRcvrMgr, CJFSKRcvrMgrSettings, ReceiverSettingsUse::Kept>;
using CJGSMReceiver = CJFSKFamilyReceiver<CJGSMRcvrMgr, CJGSMRcvrMgrSettings, ReceiverSettingsUse::NotKept>;
extern template class CJFSKFamilyReceiver<CJBTRcvrMgr, CJBTRcvrMgrSettings, ReceiverSettingsUse::Fixed>;
extern template class CJFSKFamilyReceiver<CJFSKRcvrMgr, CJFSKRcvrMgrSettings, ReceiverSettingsUse::Kept>;
extern template class CJFSKFamilyReceiver<CJGSMRcvrMgr, CJGSMRcvrMgrSettings, ReceiverSettingsUse::NotKept>;
