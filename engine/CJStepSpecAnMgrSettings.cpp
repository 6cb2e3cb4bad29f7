#include "engine/CJStepSpecAnMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

namespace {

template <typename Record, typename Visit>
void VisitStepSpecAnValues(Record& r, Visit&& visit) {
  visit("StepSpecAn:Start freq", r.startFreqHz);
  visit("StepSpecAn:Stop freq", r.stopFreqHz);
}

}  // namespace

void CJStepSpecAnMgrSettings::SaveSettings(CJAppSettings* store) const {
  if (store == nullptr) return;
  try {
    SaveSettingsRecord(*store, [this](auto visit) { VisitStepSpecAnValues(*this, visit); });
  }
  CJ_RETHROW_WITH("CJStepSpecAnMgrSettings::SaveSettings")
}

void CJStepSpecAnMgrSettings::RecallSettings(CJAppSettings* store) {
  if (store == nullptr) return;
  try {
    RecallSettingsRecord(*store, "StepSpecAn:", [this](auto visit) { VisitStepSpecAnValues(*this, visit); });
    sweepValid = true;
  }
  CJ_RETHROW_WITH("CJStepSpecAnMgrSettings::RecallSettings")
}
