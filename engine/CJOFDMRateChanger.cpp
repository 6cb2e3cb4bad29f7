#include "engine/CJOFDMRateChanger.h"

#include <cmath>
#include <utility>

#include "core/CJError.h"
#include "demod/ofdm/CJWLANaDecimBy2.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJCInterpolate.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/RateChangeStretch.h"

namespace {

// Rates this close count as equal.
constexpr double kOFDMRateToleranceHz = 1.0;

bool IsOFDMRate(double sampleRateHz, double wantedHz) {
  return std::fabs(sampleRateHz - wantedHz) <= kOFDMRateToleranceHz;
}

// Resampling to b x target and decimating by b, the resampling left out when the block is there.
CJOFDMRateChanger::Plan ResampleAndDecimate(double sampleRateHz, double targetHz) {
  CJOFDMRateChanger::Plan plan;
  if (IsOFDMRate(sampleRateHz, targetHz)) return plan;
  plan.decimation = CJCDecimate::GetValidRateAbove(sampleRateHz / targetHz);
  const double resampledHz = plan.decimation * targetHz;
  if (!IsOFDMRate(sampleRateHz, resampledHz)) plan.resampleHz = resampledHz;
  return plan;
}

}  // namespace

CJOFDMRateChanger::Plan CJOFDMRateChanger::ForWLANa(double sampleRateHz) {
  Plan plan = ResampleAndDecimate(sampleRateHz, kWLANaRateHz);
  if (plan.decimation == 2) {
    plan.halfBand = true;
    plan.decimation = 1;
  }
  return plan;
}

CJOFDMRateChanger::Plan CJOFDMRateChanger::ForLTE(double sampleRateHz) {
  return ResampleAndDecimate(sampleRateHz, kLTERateHz);
}

CJOFDMRateChanger::Plan CJOFDMRateChanger::ForNR(double sampleRateHz) {
  Plan plan;
  plan.resampleAfterDecimation = true;
  if (!(sampleRateHz > 0.0)) return plan;
  const double ratio = kNRRateHz / sampleRateHz;
  const int truncated = ratio >= 2.0e9 ? 0 : static_cast<int>(ratio);
  // A rate with another prime factor would leave the interpolator on its last rate, or on none;
  // the largest valid rate below it gets as close and the resampling makes up the rest.
  if (truncated > 1) plan.interpolation = CJCDecimate::GetValidRateBelow(truncated);
  const int decimation = CJCDecimate::GetValidRateAbove(sampleRateHz / kNRRateHz);
  if (decimation >= 2) plan.decimation = decimation;
  const double reachedHz = sampleRateHz * plan.interpolation / plan.decimation;
  if (!IsOFDMRate(reachedHz, kNRRateHz)) plan.resampleHz = kNRRateHz;
  return plan;
}

struct CJOFDMRateChanger::Tools {
  CJCInterpolate interpolator;
  CJCResampleCZT resampler;
  CJCDecimate decimator;
  CJWLANaDecimBy2 halfBand;
};

const CJCArrayTD& CJOFDMRateChanger::Change(const Plan& plan, const CJCArrayTD& input) {
  // The last change's block goes before the tools make the new one.
  changed_.reset();
  Tools tools;
  std::unique_ptr<CJCArrayTD> changed;
  auto current = [&]() -> const CJCArrayTD* { return changed ? changed.get() : &input; };
  if (plan.interpolation > 1) {
    if (!tools.interpolator.SetInterpolationRate(plan.interpolation)) {
      throw CJError("Invalid interpolation rate.", "CJOFDMRateChanger::Change");
    }
    tools.interpolator.Compute(current());
    changed = tools.interpolator.TakeOutput();
    ThrowIfStopped(stopFlag_);
  }
  auto resample = [&] {
    if (plan.resampleHz <= 0.0) return;
    tools.resampler.SetOutputParameters(plan.resampleHz, 0.0);
    tools.resampler.SetInput(current());
    tools.resampler.Compute();
    changed = tools.resampler.TakeOutput();
    ThrowIfStopped(stopFlag_);
  };
  if (!plan.resampleAfterDecimation) resample();
  if (plan.halfBand) {
    tools.halfBand.SetInput(current());
    tools.halfBand.Compute();
    auto halved = std::make_unique<CJCArrayTD>();
    halved->Set(&tools.halfBand.GetOutput());
    changed = std::move(halved);
  } else if (plan.decimation > 1) {
    tools.decimator.SetDecimationRate(plan.decimation);
    tools.decimator.Decimate(current());
    changed = tools.decimator.TakeOutput();
  }
  ThrowIfStopped(stopFlag_);
  if (plan.resampleAfterDecimation) resample();
  changed_ = std::move(changed);
  return changed_ ? *changed_ : input;
}

const CJCArrayTD& CJOFDMRateChanger::ChangeAtMost(const Plan& plan, const CJCArrayTD& input,
                                                  double targetHz, int maxOutputPoints) {
  const double kept = SamplesWithinOutput(input.GetSampleRate(), targetHz, maxOutputPoints, plan.resampleHz > 0.0);
  // A rate so low that one sample would grow past the receiver's block (a file header's 5 S/s makes
  // millions of samples of each) would size the tools' buffers by the rate alone.
  if (!(kept >= 1.0)) throw CJError(kOFDMRateTooLowMessage, "CJOFDMRateChanger::ChangeAtMost");
  if (kept < input.GetNumPoints()) {
    const int count = static_cast<int>(kept);
    cut_.Set(input.GetData(), count, input.GetSampleRate(), input.GetTimeOrigin());
    cut_.SetCenterFreq(input.GetCenterFreq());
    cut_.SetBandwidth(input.GetBandwidth());
    cut_.SetIsComplex(input.IsComplex());
    return Change(plan, cut_);
  }
  return Change(plan, input);
}
