#pragma once

#include "core/SettingsRecord.h"

inline constexpr char kInvalidInterpolationRateMessage[] = "Invalid interpolation rate.";
inline constexpr char kInvalidDecimationRateMessage[] = "Invalid decimation rate.";

// The input-processing settings, exchanged whole with the input-processing dialog and remote
// control (ENGINE_PARAM_INPUT_PROC) and kept under "SampleRateMgr:" keys.
class CJSampleRateMgrSettings : public CJSettingsRecord<CJSampleRateMgrSettings> {
 public:
  bool freqShiftFirst = false;
  bool interpolationOn = false;
  int interpolationRate = 1;
  bool decimationOn = false;
  int decimationRate = 1;
  bool arbResampleOn = false;
  double arbResampleOutputRateHz = 0.0;
  bool freqShiftOn = false;
  double freqShiftHz = 0.0;
  bool timeShiftOn = false;
  double timeDelaySec = 0.0;
  bool phaseAdjustOn = false;
  float phaseDeg = 0.0F;
  bool filterOn = false;
  int filterType = 0;
  bool gainAdjustOn = false;
  float gaindB = 0.0F;
  bool noiseOn = false;
  float noiseLeveldBmPerHz = -90.0F;
  bool samplesLimitOn = false;
  int maxSamples = 100000;

  // The record a recall starts from: the construction values but a noise level of -100 dBm/Hz.
  [[nodiscard]] static CJSampleRateMgrSettings RecallDefaults();
  // True when any of the ten stages is on.
  [[nodiscard]] bool AnyStageOn() const;
  // Refuses a stage that is on with a rate the rate changers cannot run (below 1, or with a prime
  // factor above 7): "Invalid interpolation rate." or "Invalid decimation rate.".
  void CheckRates() const;
  // How many samples of a block at inputRateHz the rate-changing stages turn into one; at least 1.
  [[nodiscard]] double InputSamplesPerOutputSample(double inputRateHz) const;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists.
  static constexpr char kSettingsSection[] = "SampleRateMgr:";
  static constexpr char kSettingsClass[] = "CJSampleRateMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJSampleRateMgrSettings&, const CJSampleRateMgrSettings&) = default;
};

extern template class CJSettingsRecord<CJSampleRateMgrSettings>;
