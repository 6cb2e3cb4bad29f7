#pragma once

#include "engine/CJManagedReceiver.h"
#include "engine/CJWLANaRcvrMgr.h"
#include "engine/CJWLANaRcvrMgrSettings.h"

class CJChArrayTD;

// The 802.11a receiver: results each block, and for a frame its processed burst, symbols and EVM
// traces; its user or channel bits (by its bit location) for bit-error testing.
class CJWLANaReceiver : public CJManagedReceiver<CJWLANaRcvrMgr, CJWLANaRcvrMgrSettings> {
 public:
  // A run starts from a flat equaliser.
  void Prepare(CJEnginePublisher& publisher, CWUIThread* dataManager) override;
  bool Publish(CJEnginePublisher& publisher, bool countBitErrors) override;
  [[nodiscard]] const char* BitsReferenceSuffix() const override;
  void FeedBitErrors(CJBERMgr& counter) const override;

 private:
  // The bits of the receiver's bit location; null for another location or when the block gave none.
  [[nodiscard]] const CJChArrayTD* BitsToCount() const;
};
