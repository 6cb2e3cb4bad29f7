#include "engine/CJSampleRateMgrSettings.h"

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
  return inputRateHz / outputRateHz;
}

template class CJSettingsRecord<CJSampleRateMgrSettings>;
