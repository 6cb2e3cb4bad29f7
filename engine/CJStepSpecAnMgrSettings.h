#pragma once

#include "core/SettingsRecord.h"

// The stepped spectrum analyser's settings, exchanged with its dialog and remote control
// (ENGINE_PARAM_STEP_SA) in two groups, each applied only when valid. Only the sweep's start and
// stop are kept, under "StepSpecAn:" keys.
class CJStepSpecAnMgrSettings : public CJSettingsRecord<CJStepSpecAnMgrSettings> {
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

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists.
  static constexpr char kSettingsSection[] = "StepSpecAn:";
  static constexpr char kSettingsClass[] = "CJStepSpecAnMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);
  // Held, not saved: which groups are to be applied, and the analysis.
  template <typename Self, typename Visit>
  static void VisitUnsavedValues(Self& r, Visit&& visit) {
    visit("Sweep valid", r.sweepValid, ValidFlag{});
    visit("Analysis valid", r.analysisValid, ValidFlag{});
    visit("First analysis on", r.firstAnalysisOn);
    visit("Auto RBW on", r.autoRBWOn);
    visit("Analysis count", r.analysisCount);
    visit("RBW", r.rbwHz);
  }

  friend bool operator==(const CJStepSpecAnMgrSettings&, const CJStepSpecAnMgrSettings&) = default;

 private:
  friend class CJSettingsRecord<CJStepSpecAnMgrSettings>;
  // A recalled sweep is applied.
  void FinishRecall() { sweepValid = true; }
};

template <typename Self, typename Visit>
void CJStepSpecAnMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("StepSpecAn:Start freq", r.startFreqHz);
  visit("StepSpecAn:Stop freq", r.stopFreqHz);
}

extern template class CJSettingsRecord<CJStepSpecAnMgrSettings>;
