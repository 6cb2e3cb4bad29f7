#include "engine/CJSampleRateMgr.h"

#include <cmath>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJCInterpolate.h"
#include "dsp/CJCLowPassFIR.h"
#include "dsp/CJCNoiseTD.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJFrequencyShift.h"
#include "dsp/CJTimeShiftCircular.h"
#include "engine/CopyInSetting.h"
#include "engine/EngineTypes.h"

namespace {

// The stages by their sub-step numbers; 11 ends the run.
enum SampleRateStage : int {
  kInterpolate = 1,
  kDecimate = 2,
  kResample = 3,
  kFreqShift = 4,
  kFilter = 5,
  kTimeShift = 6,
  kPhase = 7,
  kGain = 8,
  kNoise = 9,
  kLimit = 10,
  kFinish = 11,
};

constexpr float kDegToRad = 0.01745329238F;

// The largest block a stage may make: what one read of a file holds. The engine sizes its reads
// to stay under it; an instrument's block is as long as the instrument made it.
constexpr std::int64_t kMaxStageBlockSamples = MAX_BLOCKS_PER_READ * MAX_BLOCK_SAMPLES;

}  // namespace

CJSampleRateMgr::CJSampleRateMgr()
    : CJRcvrStepMachine("CJSampleRateMgr", Steps{[this] { SetUp(); },
                                                [this](int stage) { return RunStage(stage); }, kFinish,
                                                [this] { return Configure(); }}) {
  Restart();
}

CJSampleRateMgr::~CJSampleRateMgr() = default;

void CJSampleRateMgr::SetSettings(const CJSampleRateMgrSettings& settings) {
  // Refused before anything is copied: the previous settings stay whole, and the chain never runs
  // with a rate its tools did not take.
  try {
    settings.CheckRates();
  }
  CJ_RETHROW_WITH("CJSampleRateMgr::SetSettings")
  if (CopyInSettings(settings_, settings)) Restart();
}

void CJSampleRateMgr::SetFreqShiftFirst(bool first) {
  if (CopyInSetting(settings_.freqShiftFirst, first)) Restart();
}

std::unique_ptr<CJCArrayTD> CJSampleRateMgr::TakeOutput() {
  return working_ ? std::move(working_) : std::make_unique<CJCArrayTD>();
}

void CJSampleRateMgr::SetUp() {
  if (!interpolate_) {
    interpolate_ = std::make_unique<CJCInterpolate>();
    decimate_ = std::make_unique<CJCDecimate>();
    resample_ = std::make_unique<CJCResampleCZT>();
    freqShift_ = std::make_unique<CJFrequencyShift>();
    timeShift_ = std::make_unique<CJTimeShiftCircular>();
    lowPass_ = std::make_unique<CJCLowPassFIR>();
  }
  if (!working_) working_ = std::make_unique<CJCArrayTD>();
  working_->Set(&CheckedInput());
}

int CJSampleRateMgr::Configure() {
  const CJSampleRateMgrSettings& s = settings_;
  // Refused before a stage allocates anything.
  s.CheckBlockGrowth(working_->GetNumPoints(), working_->GetSampleRate(), kMaxStageBlockSamples);
  // The rates were checked when they were set: a tool that refuses one now is a fault of the code.
  if (s.interpolationOn && !interpolate_->SetInterpolationRate(s.interpolationRate)) {
    throw CJError(kInvalidInterpolationRateMessage);
  }
  if (s.decimationOn && !decimate_->SetDecimationRate(s.decimationRate)) {
    throw CJError(kInvalidDecimationRateMessage);
  }
  if (s.arbResampleOn) resample_->SetOutputParameters(s.arbResampleOutputRateHz, 0.0);
  if (s.timeShiftOn) timeShift_->SetTimeDelay(s.timeDelaySec);
  if (s.filterOn) lowPass_->SetFilterType(s.filterType);
  // A negative maximum means no limit at all.
  if (s.samplesLimitOn && s.maxSamples < 0) settings_.samplesLimitOn = false;
  return s.freqShiftFirst ? kFreqShift : kInterpolate;
}

void CJSampleRateMgr::Replace(const CJCArrayTD* output) { working_->Set(output); }

int CJSampleRateMgr::RunStage(int stage) {
  const CJSampleRateMgrSettings& s = settings_;
  CJCArrayTD& block = *working_;
  switch (stage) {
    case kInterpolate:
      if (s.interpolationOn) {
        interpolate_->Compute(&block);
        Replace(interpolate_->GetOutput());
      }
      return kDecimate;
    case kDecimate:
      if (s.decimationOn) {
        decimate_->Decimate(&block);
        Replace(decimate_->GetOutput());
        block.SetBandwidth(0.8 * block.GetSampleRate());
      }
      return kResample;
    case kResample:
      if (s.arbResampleOn) {
        resample_->SetInput(&block);
        resample_->Compute();
        Replace(resample_->GetOutput());
      }
      return s.freqShiftFirst ? kTimeShift : kFreqShift;
    case kFreqShift:
      if (s.freqShiftOn) {
        freqShift_->Compute(&block, s.freqShiftHz);
        Replace(freqShift_->GetOutput());
      }
      return s.freqShiftFirst ? kInterpolate : kTimeShift;
    case kTimeShift:
      if (s.timeShiftOn) {
        timeShift_->SetInput(&block);
        timeShift_->Compute();
        Replace(timeShift_->GetOutput());
      }
      return kPhase;
    case kPhase:
      if (s.phaseAdjustOn && block.GetNumPoints() > 0) {
        const float angle = s.phaseDeg * kDegToRad;
        const CJComplex turn(static_cast<float>(std::cos(static_cast<double>(angle))),
                             static_cast<float>(std::sin(static_cast<double>(angle))));
        for (CJComplex& x : block.GetSpan()) {
          x = CJComplex(x.re * turn.re - x.im * turn.im, x.re * turn.im + x.im * turn.re);
        }
      }
      return kFilter;
    case kFilter:
      if (s.filterOn) {
        lowPass_->SetInput(&block);
        lowPass_->Compute();
        Replace(lowPass_->GetOutput());
      }
      return kGain;
    case kGain:
      if (s.gainAdjustOn && block.GetNumPoints() > 0) {
        block.Multiply(static_cast<float>(std::pow(10.0, static_cast<double>(s.gaindB) / 20.0)));
      }
      return kNoise;
    case kNoise:
      if (s.noiseOn && block.GetNumPoints() > 0) {
        CJCNoiseTD::AddNoise(block.GetData(), block.GetNumPoints(), block.GetSampleRate(),
                             s.noiseLeveldBmPerHz);
      }
      return kLimit;
    case kLimit:
      if (s.samplesLimitOn) block.LimitToNumPoints(s.maxSamples);
      return kFinish;
    default:
      return kFinish;
  }
}
