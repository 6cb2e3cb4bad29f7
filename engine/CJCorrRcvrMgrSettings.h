#pragma once

class CJAppSettings;

// The correlating receiver's settings, exchanged whole with its dialog and remote control
// (ENGINE_PARAM_CORR) and kept under "CorrRcvrMgr:" keys.
class CJCorrRcvrMgrSettings {
 public:
  bool interpolationOn = false;  // interpolate the correlation output
  int interpolationRate = 1;
  bool jtfOn = false;            // joint time-frequency search in place of the plain correlation
  double jtfStartFreqHz = 0.0;   // the frequency-offset grid of the search
  double jtfStopFreqHz = 0.0;
  double jtfDeltaFreqHz = 0.0;

  // The six "CorrRcvrMgr:" lines; a null store does nothing.
  void SaveSettings(CJAppSettings* store) const;
  // Every key found replaces its field. A null store does nothing.
  void RecallSettings(CJAppSettings* store);

  friend bool operator==(const CJCorrRcvrMgrSettings&, const CJCorrRcvrMgrSettings&) = default;
};
