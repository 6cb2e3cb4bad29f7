#include "engine/CJBTRcvrMgr.h"

#include "engine/EngineTypes.h"

CJBTRcvrMgr::CJBTRcvrMgr() : CJFSKFamilyRcvrMgr("CJBTRcvrMgr") {
  GetReceiver().SetMaxResampledPoints(static_cast<int>(MAX_STRETCH_SAMPLES));
}

const CJBTRcvrMgrSettings& CJBTRcvrMgr::GetSettings() {
  settings_.valid = true;
  return settings_;
}
