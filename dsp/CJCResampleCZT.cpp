/*
 * Wraps a chirp-z resampler: the setters store what is wanted, and Compute passes on the block's
 * shape, renews the set-up if needed, resamples and copies the block's description to the output.
 */
#include "dsp/CJCResampleCZT.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"

CJCResampleCZT::CJCResampleCZT() = default;

CJCResampleCZT::~CJCResampleCZT() = default;

void CJCResampleCZT::SetOutputParameters(double outputSampleRateHz, double timeDelaySec) {
  if (!(outputSampleRateHz > 0.0)) {
    throw CJError("Invalid output sample rate.", "CJCResampleCZT::SetOutputParameters");
  }
  resampler_.TrackOutput(outputSampleRateHz, timeDelaySec);
}

void CJCResampleCZT::Initialize() {
  try {
    resampler_.Initialize(resampler_.CalcNumOutputPoints());
  }
  CJ_RETHROW_WITH("CJCResampleCZT::Initialize")
}

void CJCResampleCZT::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    // Must precede the IsInitialized test, since a changed count or rate makes the old set-up
    // stale.
    resampler_.TrackInput(input_->GetNumPoints(), input_->GetSampleRate());
    // TakeOutput leaves this null, so a new block is made here; otherwise the last one is reused.
    if (!output_) output_ = std::make_unique<CJCArrayTD>();
    if (!resampler_.IsInitialized()) Initialize();
    // The input may be this object's own output: its description is read before the fill.
    const double timeOrigin = input_->GetTimeOrigin() + resampler_.GetTimeDelay();
    const double centerFreq = input_->GetCenterFreq();
    const double bandwidth = input_->GetBandwidth();
    resampler_.ResampleBlock(*input_, *output_, timeOrigin);
    output_->SetCenterFreq(centerFreq);
    output_->SetBandwidth(bandwidth);
  }
  CJ_RETHROW_WITH("CJCResampleCZT::Compute")
}
