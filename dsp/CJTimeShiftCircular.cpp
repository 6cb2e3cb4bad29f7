/*
 * Runs the resampler with its output grid equal to the input grid, so that only the delay changes
 * the samples. The delay is stored in the resampler, not here, and its set-up is redone only when
 * the resampler no longer reports itself initialized.
 */
#include "dsp/CJTimeShiftCircular.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"

CJTimeShiftCircular::CJTimeShiftCircular() = default;

CJTimeShiftCircular::~CJTimeShiftCircular() = default;

void CJTimeShiftCircular::SetInput(const CJCArrayTD* input) {
  input_ = input;
  // A null input keeps the previous centre frequency.
  if (input != nullptr) centerFreqHz_ = input->GetCenterFreq();
}

void CJTimeShiftCircular::SetTimeDelay(double timeDelaySec) {
  resampler_.TrackOutput(resampler_.GetOutputRate(), timeDelaySec);
}

void CJTimeShiftCircular::Initialize() {
  try {
    resampler_.Initialize(resampler_.GetNumInputPoints());
  }
  CJ_RETHROW_WITH("CJTimeShiftCircular::Initialize")
}

void CJTimeShiftCircular::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    // The input comes first because the output rate is copied from it; both must be tracked before
    // IsInitialized is asked below.
    resampler_.TrackInput(input_->GetNumPoints(), input_->GetSampleRate());
    resampler_.TrackOutput(resampler_.GetInputRate(), resampler_.GetTimeDelay());
    if (!output_) output_ = std::make_unique<CJCArrayTD>();
    if (!resampler_.IsInitialized()) Initialize();
    const double timeOrigin = input_->GetTimeOrigin();
    const double bandwidth = input_->GetBandwidth();
    resampler_.ResampleBlock(*input_, *output_, timeOrigin);
    output_->SetCenterFreq(centerFreqHz_);
    output_->SetBandwidth(bandwidth);
  }
  CJ_RETHROW_WITH("CJTimeShiftCircular::Compute")
}
