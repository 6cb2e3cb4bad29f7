#include "engine/CJCorrRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

namespace {

template <typename Record, typename Visit>
void VisitCorrRcvrValues(Record& r, Visit&& visit) {
  visit("CorrRcvrMgr:Interpolation on", r.interpolationOn);
  visit("CorrRcvrMgr:Interpolation rate", r.interpolationRate);
  visit("CorrRcvrMgr:JTF on", r.jtfOn);
  visit("CorrRcvrMgr:JTF start freq", r.jtfStartFreqHz);
  visit("CorrRcvrMgr:JTF stop freq", r.jtfStopFreqHz);
  visit("CorrRcvrMgr:JTF delta freq", r.jtfDeltaFreqHz);
}

}  // namespace

void CJCorrRcvrMgrSettings::SaveSettings(CJAppSettings* store) const {
  if (store == nullptr) return;
  try {
    SaveSettingsRecord(*store, [this](auto visit) { VisitCorrRcvrValues(*this, visit); });
  }
  CJ_RETHROW_WITH("CJCorrRcvrMgrSettings::SaveSettings")
}

void CJCorrRcvrMgrSettings::RecallSettings(CJAppSettings* store) {
  if (store == nullptr) return;
  try {
    RecallSettingsRecord(*store, "CorrRcvrMgr:", [this](auto visit) { VisitCorrRcvrValues(*this, visit); });
  }
  CJ_RETHROW_WITH("CJCorrRcvrMgrSettings::RecallSettings")
}
