#pragma once

#include "engine/CJDvbRcvrMgr.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJManagedReceiver.h"

// The DVB receiver: the frame's payload as its processed block, the frame-start correlation, the
// results and the symbols each block.
class CJDvbReceiver : public CJManagedReceiver<CJDvbRcvrMgr, CJDvbRcvrMgrSettings> {
 public:
  bool Publish(CJEnginePublisher& publisher, bool countBitErrors) override;
};
