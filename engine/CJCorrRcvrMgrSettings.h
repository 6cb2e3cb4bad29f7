#pragma once

#include "core/SettingsRecord.h"
#include "engine/CopyInSetting.h"

// The correlating receiver's settings, exchanged whole with its dialog and remote control
// (ENGINE_PARAM_CORR) and kept under "CorrRcvrMgr:" keys.
class CJCorrRcvrMgrSettings : public CJSettingsRecord<CJCorrRcvrMgrSettings> {
 public:
  bool interpolationOn = false;  // interpolate the correlation output
  int interpolationRate = 1;
  bool jtfOn = false;            // joint time-frequency search in place of the plain correlation
  double jtfStartFreqHz = 0.0;   // the frequency-offset grid of the search
  double jtfStopFreqHz = 0.0;
  double jtfDeltaFreqHz = 0.0;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists, each
  // with the tolerance of the receiver's copy-in (exact where it gives none).
  static constexpr char kSettingsSection[] = "CorrRcvrMgr:";
  static constexpr char kSettingsClass[] = "CJCorrRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJCorrRcvrMgrSettings&, const CJCorrRcvrMgrSettings&) = default;
};

template <typename Self, typename Visit>
void CJCorrRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("CorrRcvrMgr:Interpolation on", r.interpolationOn);
  visit("CorrRcvrMgr:Interpolation rate", r.interpolationRate);
  visit("CorrRcvrMgr:JTF on", r.jtfOn);
  visit("CorrRcvrMgr:JTF start freq", r.jtfStartFreqHz, CopyTolerance::Hz);
  visit("CorrRcvrMgr:JTF stop freq", r.jtfStopFreqHz, CopyTolerance::Hz);
  visit("CorrRcvrMgr:JTF delta freq", r.jtfDeltaFreqHz, CopyTolerance::Hz);
}

extern template class CJSettingsRecord<CJCorrRcvrMgrSettings>;
