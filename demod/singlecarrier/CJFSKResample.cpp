/*
 * Brings the frequency signal to a fixed number of samples per symbol in one or two steps:
 * resampling with the time delay applied, then decimation if the resampler had to run above the
 * target rate. Both helpers are kept for the next call.
 */
#include "demod/singlecarrier/CJFSKResample.h"

#include "core/CJError.h"
#include "dsp/CJDecimate.h"
#include "dsp/CJResampleCZTAlt.h"

CJFSKResample::CJFSKResample() = default;
CJFSKResample::~CJFSKResample() = default;

void CJFSKResample::SetInput(const CJFArrayTD* signal) {
  try {
    if (signal == nullptr) throw CJError("Null pointer to input data.");
    input_.Set(signal);
  }
  CJ_RETHROW_WITH("CJFSKResample::SetInput")
}

void CJFSKResample::Compute() {
  try {
    // Emptied before the checks, so a failed call leaves no earlier result.
    output_.SetSize(0);
    if (input_.GetData() == nullptr) throw CJError("Null pointer to input data.");
    if (input_.GetNumPoints() < 1) throw CJError("Invalid number of input points.");
    const double fs = input_.GetSampleRate();
    if (fs <= 0.0) throw CJError("Invalid sample rate.");
    if (oversample_ < 1) throw CJError("Invalid oversample rate.");
    if (symbolRateHz_ <= 0.0) throw CJError("Invalid symbol rate.");
    if (!resampler_) resampler_ = std::make_unique<CJResampleCZTAlt>();
    if (!decimator_) decimator_ = std::make_unique<CJDecimate>();

    const double targetHz = oversample_ * symbolRateHz_;
    // From 20 MHz to 8 samples per symbol at 1 MHz, the ratio is 2.5 and the factor 3: resampled
    // to 24 MHz, then decimated to 8 MHz.
    const int factor = CJDecimate::GetValidRateAbove(fs / targetHz);
    resampler_->SetOutputParameters(targetHz * factor, timeDelaySec_);
    resampler_->SetInput(&input_);
    resampler_->Compute();
    const CJFArrayTD& resampled = *resampler_->GetOutput();
    if (factor < 2) {
      output_.Set(&resampled);
      return;
    }
    decimator_->SetDecimationRate(factor);
    decimator_->Decimate(&resampled);
    output_.Set(decimator_->GetOutputData(), decimator_->GetNumPoints(),
                decimator_->GetSampleRate(), 0.0);
  }
  CJ_RETHROW_WITH("CJFSKResample::Compute")
}
