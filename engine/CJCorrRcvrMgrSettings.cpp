#include "engine/CJCorrRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template <typename Self, typename Visit>
void CJCorrRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("CorrRcvrMgr:Interpolation on", r.interpolationOn);
  visit("CorrRcvrMgr:Interpolation rate", r.interpolationRate);
  visit("CorrRcvrMgr:JTF on", r.jtfOn);
  visit("CorrRcvrMgr:JTF start freq", r.jtfStartFreqHz);
  visit("CorrRcvrMgr:JTF stop freq", r.jtfStopFreqHz);
  visit("CorrRcvrMgr:JTF delta freq", r.jtfDeltaFreqHz);
}

template class CJSettingsRecord<CJCorrRcvrMgrSettings>;
