#include "engine/CJSampleRateMgrSettings.h"

#include <algorithm>
#include <cmath>

#include "core/CJError.h"
#include "core/SettingsRecord.h"
#include "dsp/RateFactors.h"
#include "engine/EngineTypes.h"

namespace {

// Samples one input sample becomes at the interpolator's output, and at the resampler's (0 where
// that is off or not known).
double InterpolatedPerInputSample(const CJSampleRateMgrSettings& s) {
  return s.interpolationOn && s.interpolationRate > 1 ? s.interpolationRate : 1.0;
}

double ResampledPerInputSample(const CJSampleRateMgrSettings& s, double inputRateHz) {
  if (!s.arbResampleOn || !(inputRateHz > 0.0) || !(s.arbResampleOutputRateHz > 0.0)) return 0.0;
  return s.arbResampleOutputRateHz / inputRateHz;
}

}  // namespace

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
  if (arbResampleOn && !(std::isfinite(arbResampleOutputRateHz) && arbResampleOutputRateHz > 0.0)) {
    throw CJError(kInvalidArbResampleRateMessage);
  }
  // The input's rate is not known here: the resampled size is checked when a block comes.
  CheckBlockGrowth(1, 0.0, MAX_BLOCK_SAMPLES);
}

double CJSampleRateMgrSettings::InputSamplesPerOutputSample(double inputRateHz) const {
  double outputRateHz = inputRateHz;
  if (interpolationOn && interpolationRate > 0) outputRateHz *= interpolationRate;
  if (decimationOn && decimationRate > 0) outputRateHz /= decimationRate;
  if (arbResampleOn && arbResampleOutputRateHz > 0.0) outputRateHz = arbResampleOutputRateHz;
  if (!(inputRateHz > 0.0) || !(outputRateHz > 0.0)) return 1.0;
  return inputRateHz / outputRateHz;
}

double CJSampleRateMgrSettings::LargestBlockPerInputSample(double inputRateHz) const {
  return std::max(InterpolatedPerInputSample(*this), ResampledPerInputSample(*this, inputRateHz));
}

void CJSampleRateMgrSettings::CheckBlockGrowth(std::int64_t numSamples, double inputRateHz,
                                               std::int64_t maxSamples) const {
  const auto count = static_cast<double>(numSamples);
  const auto most = static_cast<double>(maxSamples);
  if (count * InterpolatedPerInputSample(*this) > most) throw CJError(kInterpolationTooLargeMessage);
  if (count * ResampledPerInputSample(*this, inputRateHz) > most) throw CJError(kArbResampleTooLargeMessage);
}

template class CJSettingsRecord<CJSampleRateMgrSettings>;
