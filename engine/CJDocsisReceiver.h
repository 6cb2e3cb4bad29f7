#pragma once

#include "engine/CJDocsisRcvrMgr.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/CJManagedReceiver.h"

// The DOCSIS receiver: the results and the symbols each block.
class CJDocsisReceiver : public CJManagedReceiver<CJDocsisRcvrMgr, CJDocsisRcvrMgrSettings> {
 public:
  bool Publish(CJEnginePublisher& publisher, bool countBitErrors) override;
};
