#include "engine/CJSampleRateMgrSettings.h"

#include <algorithm>

#include "core/CJError.h"
#include "core/SettingsRecord.h"
#include "dsp/RateFactors.h"

CJSampleRateMgrSettings CJSampleRateMgrSettings::RecallDefaults() {
  CJSampleRateMgrSettings record;
  record.noiseLeveldBmPerHz = -100.0F;
  return record;
}

bool CJSampleRateMgrSettings::AnyStageOn() const {
  return interpolationOn || decimationOn || arbResampleOn || freqShiftOn || timeShiftOn ||
         phaseAdjustOn || filterOn || gainAdjustOn || noiseOn || samplesLimitOn;
}

void CJSampleRateMgrSettings::CheckRates() const {
  auto runnable = [](int rate) { return RateFactors{}.Split(rate); };
  if (interpolationOn && !runnable(interpolationRate)) throw CJError(kInvalidInterpolationRateMessage);
  if (decimationOn && !runnable(decimationRate)) throw CJError(kInvalidDecimationRateMessage);
}

double CJSampleRateMgrSettings::InputSamplesPerOutputSample(double inputRateHz) const {
  double outputRateHz = inputRateHz;
  if (interpolationOn && interpolationRate > 0) outputRateHz *= interpolationRate;
  if (decimationOn && decimationRate > 0) outputRateHz /= decimationRate;
  if (arbResampleOn && arbResampleOutputRateHz > 0.0) outputRateHz = arbResampleOutputRateHz;
  if (!(inputRateHz > 0.0) || !(outputRateHz > 0.0)) return 1.0;
  return std::max(1.0, inputRateHz / outputRateHz);
}

template <typename Self, typename Visit>
void CJSampleRateMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("SampleRateMgr:Do freq shift first", r.freqShiftFirst);
  visit("SampleRateMgr:Interpolation on", r.interpolationOn);
  visit("SampleRateMgr:Interpolation rate", r.interpolationRate);
  visit("SampleRateMgr:Decimation on", r.decimationOn);
  visit("SampleRateMgr:Decimation rate", r.decimationRate);
  visit("SampleRateMgr:Arb resample on", r.arbResampleOn);
  visit("SampleRateMgr:Arb resample output rate", r.arbResampleOutputRateHz);
  visit("SampleRateMgr:Freq shift on", r.freqShiftOn);
  visit("SampleRateMgr:Freq shift value", r.freqShiftHz);
  visit("SampleRateMgr:Time shift on", r.timeShiftOn);
  visit("SampleRateMgr:Time delay", r.timeDelaySec);
  visit("SampleRateMgr:Phase adjust on", r.phaseAdjustOn);
  visit("SampleRateMgr:Phase (Deg)", r.phaseDeg);
  visit("SampleRateMgr:Filter on", r.filterOn);
  visit("SampleRateMgr:Filter type", r.filterType);
  visit("SampleRateMgr:Gain adjust on", r.gainAdjustOn);
  visit("SampleRateMgr:Gain (dB)", r.gaindB);
  visit("SampleRateMgr:Noise on", r.noiseOn);
  visit("SampleRateMgr:Noise level", r.noiseLeveldBmPerHz);
  visit("SampleRateMgr:Samples limit on", r.samplesLimitOn);
  visit("SampleRateMgr:Max samples", r.maxSamples);
}

template class CJSettingsRecord<CJSampleRateMgrSettings>;
