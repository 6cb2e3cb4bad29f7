#include "engine/CJGSMRcvrMgr.h"

CJGSMRcvrMgr::CJGSMRcvrMgr() : CJFSKFamilyRcvrMgr("CJGSMRcvrMgr") {}

void CJGSMRcvrMgr::SetSettings(const CJGSMRcvrMgrSettings& settings) {
  if (!settings.valid) return;
  GetReceiver().SetNumTimeslots(settings.numTimeslots);
}

const CJGSMRcvrMgrSettings& CJGSMRcvrMgr::GetSettings() {
  settings_.valid = true;
  settings_.numTimeslots = GetReceiver().GetNumTimeslots();
  return settings_;
}
