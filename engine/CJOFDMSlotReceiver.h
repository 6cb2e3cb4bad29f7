#pragma once

#include "engine/CJLTERcvrMgr.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJManagedReceiver.h"
#include "engine/CJNRRcvrMgr.h"
#include "engine/CJNRRcvrMgrSettings.h"

// A slot-based OFDM receiver (LTE, NR): results each block, and when the block's reference sequence
// was found its symbols and EVM traces; otherwise the demodulation displays are cleared.
template <class Manager, class Settings>
class CJOFDMSlotReceiver : public CJManagedReceiver<Manager, Settings> {
 public:
  // displayKind: the Measured Results layout of its results.
  explicit CJOFDMSlotReceiver(int displayKind) : displayKind_(displayKind) {}
  bool Publish(CJEnginePublisher& publisher, bool countBitErrors) override;

 private:
  const int displayKind_;
};

using CJLTEReceiver = CJOFDMSlotReceiver<CJLTERcvrMgr, CJLTERcvrMgrSettings>;
using CJNRReceiver = CJOFDMSlotReceiver<CJNRRcvrMgr, CJNRRcvrMgrSettings>;
extern template class CJOFDMSlotReceiver<CJLTERcvrMgr, CJLTERcvrMgrSettings>;
extern template class CJOFDMSlotReceiver<CJNRRcvrMgr, CJNRRcvrMgrSettings>;
