#pragma once

#include "engine/CJManagedReceiver.h"
#include "engine/CJPSKRcvrMgr.h"
#include "engine/CJPSKRcvrMgrSettings.h"

// The single-carrier PSK/QAM receiver: its processed block, results and symbols each block, and its
// decided symbols for bit-error testing against the ".bitbin" and ".symbin" references.
class CJPSKReceiver : public CJManagedReceiver<CJPSKRcvrMgr, CJPSKRcvrMgrSettings> {
 public:
  void Run(const CJSnapshot<CJCArrayTD>& block) override;
  bool Publish(CJEnginePublisher& publisher, bool countBitErrors) override;
  [[nodiscard]] const char* BitsReferenceSuffix() const override { return ".bitbin"; }
  void FeedBitErrors(CJBERMgr& counter) const override;
};
