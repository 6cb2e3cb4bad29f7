#include "engine/CJNRRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

namespace {

// The equaliser switch is written for the dialog's benefit but a recall leaves it as it is.
template <typename Record, typename Visit>
void VisitNRRcvrValues(Record& r, bool recalling, Visit&& visit) {
  visit("NRRcvr:Signal", r.signal);
  visit("NRRcvr:Subcarrier spacing type", r.subcarrierSpacingType);
  visit("NRRcvr:Cyclic prefix type", r.cyclicPrefixType);
  visit("NRRcvr:Modulation type", r.modulationType);
  visit("NRRcvr:Precoder on", r.precoderOn);
  visit("NRRcvr:Num resource blocks", r.numResourceBlocks);
  visit("NRRcvr:Auto point A", r.autoPointA);
  visit("NRRcvr:Point A", r.pointAHz);
  if (!recalling) visit("NRRcvr:Eq on", r.eqOn);
  visit("NRRcvr:Eq type", r.eqType);
}

}  // namespace

void CJNRRcvrMgrSettings::SaveSettings(CJAppSettings* store) const {
  if (store == nullptr) return;
  try {
    SaveSettingsRecord(*store, [this](auto visit) { VisitNRRcvrValues(*this, false, visit); });
  }
  CJ_RETHROW_WITH("CJNRRcvrMgrSettings::SaveSettings")
}

void CJNRRcvrMgrSettings::RecallSettings(CJAppSettings* store) {
  if (store == nullptr) return;
  try {
    RecallSettingsRecord(*store, "NRRcvr:", [this](auto visit) { VisitNRRcvrValues(*this, true, visit); });
    valid = true;
  }
  CJ_RETHROW_WITH("CJNRRcvrMgrSettings::RecallSettings")
}
