#include "engine/CJDocsisRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

namespace {

template <typename Record, typename Visit>
void VisitDocsisRcvrValues(Record& r, Visit&& visit) {
  visit("DOCSISRcvr:Version", r.version);
  visit("DOCSISRcvr:Signal", r.signal);
  visit("DOCSISRcvr:Symbol type", r.symbolType);
  visit("DOCSISRcvr:IQ offset corxn on", r.iqOffsetCorrectionOn);
  visit("DOCSISRcvr:IQ imbalance corxn on", r.iqImbalanceCorrectionOn);
}

}  // namespace

void CJDocsisRcvrMgrSettings::SaveSettings(CJAppSettings* store) const {
  if (store == nullptr) return;
  try {
    SaveSettingsRecord(*store, [this](auto visit) { VisitDocsisRcvrValues(*this, visit); });
  }
  CJ_RETHROW_WITH("CJDocsisRcvrMgrSettings::SaveSettings")
}

void CJDocsisRcvrMgrSettings::RecallSettings(CJAppSettings* store) {
  if (store == nullptr) return;
  try {
    RecallSettingsRecord(*store, "DOCSISRcvr:", [this](auto visit) { VisitDocsisRcvrValues(*this, visit); });
  }
  CJ_RETHROW_WITH("CJDocsisRcvrMgrSettings::RecallSettings")
}
