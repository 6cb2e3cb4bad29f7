#pragma once

#include "core/SettingsRecord.h"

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

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists.
  static constexpr char kSettingsSection[] = "CorrRcvrMgr:";
  static constexpr char kSettingsClass[] = "CJCorrRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJCorrRcvrMgrSettings&, const CJCorrRcvrMgrSettings&) = default;
};

extern template class CJSettingsRecord<CJCorrRcvrMgrSettings>;
