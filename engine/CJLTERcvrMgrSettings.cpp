#include "engine/CJLTERcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

namespace {

// The equaliser switch is written for the dialog's benefit but a recall leaves it as it is.
template <typename Record, typename Visit>
void VisitLTERcvrValues(Record& r, bool recalling, Visit&& visit) {
  visit("LTERcvr:Signal", r.signal);
  visit("LTERcvr:Bandwidth", r.bandwidth);
  visit("LTERcvr:Cyclic prefix type", r.cyclicPrefixType);
  visit("LTERcvr:Modulation type", r.modulationType);
  if (!recalling) visit("LTERcvr:Eq on", r.eqOn);
  visit("LTERcvr:Eq type", r.eqType);
}

}  // namespace

void CJLTERcvrMgrSettings::SaveSettings(CJAppSettings* store) const {
  if (store == nullptr) return;
  try {
    SaveSettingsRecord(*store, [this](auto visit) { VisitLTERcvrValues(*this, false, visit); });
  }
  CJ_RETHROW_WITH("CJLTERcvrMgrSettings::SaveSettings")
}

void CJLTERcvrMgrSettings::RecallSettings(CJAppSettings* store) {
  if (store == nullptr) return;
  try {
    RecallSettingsRecord(*store, "LTERcvr:", [this](auto visit) { VisitLTERcvrValues(*this, true, visit); });
    valid = true;
  }
  CJ_RETHROW_WITH("CJLTERcvrMgrSettings::RecallSettings")
}
