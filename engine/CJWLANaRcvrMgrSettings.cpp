#include "engine/CJWLANaRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

namespace {

template <typename Record, typename Visit>
void VisitWLANaRcvrValues(Record& r, Visit&& visit) {
  visit("WLANaRcvr:Auto detect SIGNAL", r.autoDetectSignal);
  visit("WLANaRcvr:Bit rate", r.bitRate);
  visit("WLANaRcvr:Num symbols per frame", r.numSymbolsPerFrame);
  visit("WLANaRcvr:Eq on", r.eqOn);
  visit("WLANaRcvr:Eq type", r.eqType);
  visit("WLANaRcvr:BER on", r.berOn);
  visit("WLANaRcvr:BER bit location", r.berBitLocation);
}

}  // namespace

void CJWLANaRcvrMgrSettings::SaveSettings(CJAppSettings* store) const {
  if (store == nullptr) return;
  try {
    SaveSettingsRecord(*store, [this](auto visit) { VisitWLANaRcvrValues(*this, visit); });
  }
  CJ_RETHROW_WITH("CJWLANaRcvrMgrSettings::SaveSettings")
}

void CJWLANaRcvrMgrSettings::RecallSettings(CJAppSettings* store) {
  if (store == nullptr) return;
  try {
    RecallSettingsRecord(*store, "WLANaRcvr:", [this](auto visit) { VisitWLANaRcvrValues(*this, visit); });
    valid = true;
  }
  CJ_RETHROW_WITH("CJWLANaRcvrMgrSettings::RecallSettings")
}
