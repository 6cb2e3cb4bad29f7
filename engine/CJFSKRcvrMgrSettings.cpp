#include "engine/CJFSKRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

namespace {

template <typename Record, typename Visit>
void VisitFSKRcvrValues(Record& r, Visit&& visit) {
  visit("FSKRcvr:Symbol type", r.symbolType);
  visit("FSKRcvr:Symbol rate", r.symbolRateSps);
}

}  // namespace

void CJFSKRcvrMgrSettings::SaveSettings(CJAppSettings* store) const {
  if (store == nullptr) return;
  try {
    SaveSettingsRecord(*store, [this](auto visit) { VisitFSKRcvrValues(*this, visit); });
  }
  CJ_RETHROW_WITH("CJFSKRcvrMgrSettings::SaveSettings")
}

void CJFSKRcvrMgrSettings::RecallSettings(CJAppSettings* store) {
  if (store == nullptr) return;
  try {
    RecallSettingsRecord(*store, "FSKRcvr:", [this](auto visit) { VisitFSKRcvrValues(*this, visit); });
    valid = true;
  }
  CJ_RETHROW_WITH("CJFSKRcvrMgrSettings::RecallSettings")
}
