#include "engine/CJCorrRcvrMgr.h"

#include <cmath>

#include "core/CJError.h"
#include "dsp/CJCInterpolate.h"
#include "dsp/CJCorrelate.h"
#include "dsp/CJCorrelateTimeFreq.h"
#include "engine/CopyInSetting.h"

namespace {

enum CorrRcvrStage : int { kCorrPlain = 1, kCorrJointTimeFreq = 2, kCorrInterpolate = 3, kCorrDone = 4 };

// Block and signal count as one rate within this.
constexpr double kCorrRateToleranceHz = 1.0;

}  // namespace

CJCorrRcvrMgr::CJCorrRcvrMgr()
    : CJRcvrStepMachine("CJCorrRcvrMgr", Steps{[this] { SetUp(); },
                                              [this](int stage) { return RunStage(stage); }, kCorrDone,
                                              [this] { return Configure(); }}) {}

CJCorrRcvrMgr::~CJCorrRcvrMgr() = default;

void CJCorrRcvrMgr::DropBlockWork() {
  input_.reset();
  output_.Clear();
  interpolator_.reset();
  correlator_.reset();
  jtfCorrelator_.reset();
}

void CJCorrRcvrMgr::SetSettings(const CJCorrRcvrMgrSettings& settings) {
  CopyInSettings(settings_, settings);
}

bool CJCorrRcvrMgr::SwitchInterpolationOff() { return CopyInSetting(settings_.interpolationOn, false); }

void CJCorrRcvrMgr::SetUp() {
  output_.Clear();
  if (!interpolator_) interpolator_ = std::make_unique<CJCInterpolate>();
  if (!correlator_) correlator_ = std::make_unique<CJCorrelate>();
  if (settings_.jtfOn) {
    if (!jtfCorrelator_) jtfCorrelator_ = std::make_unique<CJCorrelateTimeFreq>();
    jtfCorrelator_->Clear();
  }
  if (input_ == nullptr) throw CJError("Null pointer to input data.");
  if (signal_ == nullptr) throw CJError("Null pointer to signal data.");
}

int CJCorrRcvrMgr::Configure() {
  if (settings_.jtfOn) {
    jtfCorrelator_->SetStartFreq(settings_.jtfStartFreqHz);
    jtfCorrelator_->SetStopFreq(settings_.jtfStopFreqHz);
    jtfCorrelator_->SetFreqStep(settings_.jtfDeltaFreqHz);
  } else {
    correlator_->SetNormalizationType(CJCorrelate::Normalization::Coefficient);
  }
  // A refused rate would leave the interpolator at its previous one: a result at the wrong rate.
  if (settings_.interpolationOn && !interpolator_->SetInterpolationRate(settings_.interpolationRate)) {
    throw CJError("Invalid interpolation rate.");
  }
  return settings_.jtfOn ? kCorrJointTimeFreq : kCorrPlain;
}

int CJCorrRcvrMgr::RunStage(int stage) {
  const CJCArrayTD& input = *input_;
  const CJCArrayTD& signal = *signal_;
  switch (stage) {
    case kCorrPlain:
      CheckSampleRates();
      correlator_->ComputeDefaultLags(input.GetData(), input.GetNumPoints(), signal.GetData(),
                                      signal.GetNumPoints());
      output_.Set(correlator_->GetCoefficients(), correlator_->GetNumLags(), input.GetSampleRate(), 0.0);
      output_.SetCenterFreq(0.0);
      break;
    case kCorrJointTimeFreq:
      CheckSampleRates();
      jtfCorrelator_->ComputeDefaultLags(input.GetData(), input.GetNumPoints(), signal.GetData(),
                                         signal.GetNumPoints(), input.GetSampleRate());
      output_.Set(jtfCorrelator_->GetOutput());
      break;
    default:
      interpolator_->Compute(&output_);
      output_.Set(interpolator_->GetOutput());
      return kCorrDone;
  }
  return settings_.interpolationOn ? kCorrInterpolate : kCorrDone;
}

void CJCorrRcvrMgr::CheckSampleRates() const {
  if (std::fabs(input_->GetSampleRate() - signal_->GetSampleRate()) > kCorrRateToleranceHz) {
    throw CJError("The input waveform and the signal to find have different sample rates.");
  }
}
