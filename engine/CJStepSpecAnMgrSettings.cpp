#include "engine/CJStepSpecAnMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template <typename Self, typename Visit>
void CJStepSpecAnMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("StepSpecAn:Start freq", r.startFreqHz);
  visit("StepSpecAn:Stop freq", r.stopFreqHz);
}

template class CJSettingsRecord<CJStepSpecAnMgrSettings>;
