#include "engine/CJBTRcvrMgr.h"

CJBTRcvrMgr::CJBTRcvrMgr() : CJFSKFamilyRcvrMgr("CJBTRcvrMgr") {}

const CJBTRcvrMgrSettings& CJBTRcvrMgr::GetSettings() {
  settings_.valid = true;
  return settings_;
}
