#include "engine/CJSampleRateMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

CJSampleRateMgrSettings CJSampleRateMgrSettings::RecallDefaults() {
  CJSampleRateMgrSettings record;
  record.noiseLeveldBmPerHz = -100.0F;
  return record;
}

bool CJSampleRateMgrSettings::AnyStageOn() const {
  return interpolationOn || decimationOn || arbResampleOn || freqShiftOn || timeShiftOn ||
         phaseAdjustOn || filterOn || gainAdjustOn || noiseOn || samplesLimitOn;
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
