#pragma once

class CJAppSettings;

// The stepped spectrum analyser's settings, exchanged with its dialog and remote control
// (ENGINE_PARAM_STEP_SA) in two groups, each applied only when valid. Only the sweep's start and
// stop are kept, under "StepSpecAn:" keys.
class CJStepSpecAnMgrSettings {
 public:
  // The sweep.
  bool sweepValid = false;
  double startFreqHz = 1e8;
  double stopFreqHz = 2e8;
  // The analysis of each acquisition. The first-analysis switch and the count are exchanged but do
  // not change the analysis.
  bool analysisValid = false;
  bool firstAnalysisOn = true;
  bool autoRBWOn = true;  // the RBW follows the sweep width and the acquisition span
  int analysisCount = 100;
  double rbwHz = 1e6;

  // The two "StepSpecAn:" lines; a null store does nothing.
  void SaveSettings(CJAppSettings* store) const;
  // Each key found replaces its field, then the sweep group is valid. A null store does nothing.
  void RecallSettings(CJAppSettings* store);

  friend bool operator==(const CJStepSpecAnMgrSettings&, const CJStepSpecAnMgrSettings&) = default;
};
