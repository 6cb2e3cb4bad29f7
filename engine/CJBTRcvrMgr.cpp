#include "engine/CJBTRcvrMgr.h"

CJBTRcvrMgr::CJBTRcvrMgr() : CJFSKFamilyRcvrMgr("CJBTRcvrMgr", MeasResultsKind::Bluetooth) {}

const CJBTRcvrMgrSettings& CJBTRcvrMgr::GetSettings() {
  settings_.valid = true;
  return settings_;
}
