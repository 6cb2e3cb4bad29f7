#pragma once

#include <cstdint>

#include "core/SettingsRecord.h"
#include "engine/CopyInSetting.h"

inline constexpr char kInvalidInterpolationRateMessage[] = "Invalid interpolation rate.";
inline constexpr char kInvalidDecimationRateMessage[] = "Invalid decimation rate.";
inline constexpr char kInvalidArbResampleRateMessage[] = "Invalid arbitrary resampling output rate.";
inline constexpr char kInterpolationTooLargeMessage[] = "The interpolation rate makes the processed block too large.";
inline constexpr char kArbResampleTooLargeMessage[] =
    "The arbitrary resampling output rate makes the processed block too large.";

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
  // factor above 7): "Invalid interpolation rate." or "Invalid decimation rate."; an output rate
  // that is not a finite number above 0: "Invalid arbitrary resampling output rate."; and an
  // interpolation rate that turns one sample into more than MAX_BLOCK_SAMPLES
  // (kInterpolationTooLargeMessage), which no block the engine keeps could hold.
  void CheckRates() const;
  // How many samples of a block at inputRateHz the rate-changing stages turn into one; below 1 when
  // they raise the rate.
  [[nodiscard]] double InputSamplesPerOutputSample(double inputRateHz) const;
  // How many samples one sample at inputRateHz becomes in the largest block a stage makes: the
  // interpolated one, or the resampled one (decimation only shrinks what interpolation made); 1
  // when no stage raises the rate.
  [[nodiscard]] double LargestBlockPerInputSample(double inputRateHz) const;
  // Refuses, naming the stage's rate, settings under which a stage would turn numSamples at
  // inputRateHz into more than maxSamples: kInterpolationTooLargeMessage or
  // kArbResampleTooLargeMessage. Without a rate above 0 the resampled size is not known and left
  // to the resampler.
  void CheckBlockGrowth(std::int64_t numSamples, double inputRateHz, std::int64_t maxSamples) const;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists, each
  // with the tolerance of the receiver's copy-in (exact where it gives none).
  static constexpr char kSettingsSection[] = "SampleRateMgr:";
  static constexpr char kSettingsClass[] = "CJSampleRateMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJSampleRateMgrSettings&, const CJSampleRateMgrSettings&) = default;
};

template <typename Self, typename Visit>
void CJSampleRateMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("SampleRateMgr:Do freq shift first", r.freqShiftFirst);
  visit("SampleRateMgr:Interpolation on", r.interpolationOn);
  visit("SampleRateMgr:Interpolation rate", r.interpolationRate);
  visit("SampleRateMgr:Decimation on", r.decimationOn);
  visit("SampleRateMgr:Decimation rate", r.decimationRate);
  visit("SampleRateMgr:Arb resample on", r.arbResampleOn);
  visit("SampleRateMgr:Arb resample output rate", r.arbResampleOutputRateHz, CopyTolerance::Hz);
  visit("SampleRateMgr:Freq shift on", r.freqShiftOn);
  visit("SampleRateMgr:Freq shift value", r.freqShiftHz, CopyTolerance::Hz);
  visit("SampleRateMgr:Time shift on", r.timeShiftOn);
  visit("SampleRateMgr:Time delay", r.timeDelaySec, CopyTolerance::Delay);
  visit("SampleRateMgr:Phase adjust on", r.phaseAdjustOn);
  visit("SampleRateMgr:Phase (Deg)", r.phaseDeg, CopyTolerance::Float);
  visit("SampleRateMgr:Filter on", r.filterOn);
  visit("SampleRateMgr:Filter type", r.filterType);
  visit("SampleRateMgr:Gain adjust on", r.gainAdjustOn);
  visit("SampleRateMgr:Gain (dB)", r.gaindB, CopyTolerance::Float);
  visit("SampleRateMgr:Noise on", r.noiseOn);
  visit("SampleRateMgr:Noise level", r.noiseLeveldBmPerHz, CopyTolerance::Float);
  visit("SampleRateMgr:Samples limit on", r.samplesLimitOn);
  visit("SampleRateMgr:Max samples", r.maxSamples);
}

extern template class CJSettingsRecord<CJSampleRateMgrSettings>;
