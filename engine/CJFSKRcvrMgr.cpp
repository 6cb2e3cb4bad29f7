#include "engine/CJFSKRcvrMgr.h"

CJFSKRcvrMgr::CJFSKRcvrMgr() : CJFSKFamilyRcvrMgr("CJFSKRcvrMgr") {}

void CJFSKRcvrMgr::SetSettings(const CJFSKRcvrMgrSettings& settings) {
  if (!settings.valid) return;
  GetReceiver().SetSymbolType(settings.symbolType);
  GetReceiver().SetSymbolRate(settings.symbolRateSps);
}

const CJFSKRcvrMgrSettings& CJFSKRcvrMgr::GetSettings() {
  settings_.valid = true;
  settings_.symbolType = GetReceiver().GetSymbolType();
  settings_.symbolRateSps = GetReceiver().GetSymbolRate();
  return settings_;
}
