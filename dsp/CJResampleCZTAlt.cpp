/*
 * Passes the output settings and each trace's size and rate to the resampler, which is set up on
 * demand inside Compute.
 */
#include "dsp/CJResampleCZTAlt.h"

#include "core/CJError.h"
#include "core/CJFArrayTD.h"

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// CJFArrayTD, which the header only declares.
CJResampleCZTAlt::CJResampleCZTAlt() = default;

CJResampleCZTAlt::~CJResampleCZTAlt() = default;

void CJResampleCZTAlt::SetOutputParameters(double outputSampleRateHz, double timeDelaySec) {
  if (!(outputSampleRateHz > 0.0)) {
    throw CJError("Invalid output sample rate.", "CJResampleCZTAlt::SetOutputParameters");
  }
  resampler_.TrackOutput(outputSampleRateHz, timeDelaySec);
}

void CJResampleCZTAlt::Initialize() {
  try {
    resampler_.Initialize(resampler_.CalcNumOutputPoints());
  }
  CJ_RETHROW_WITH("CJResampleCZTAlt::Initialize")
}

void CJResampleCZTAlt::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    // Comes before the IsInitialized test, so that the test and any new set-up refer to the
    // current trace.
    resampler_.TrackInput(input_->GetNumPoints(), input_->GetSampleRate());
    if (!output_) output_ = std::make_unique<CJFArrayTD>();
    if (!resampler_.IsInitialized()) Initialize();
    resampler_.ResampleTrace(*input_, *output_, 0.0);
  }
  CJ_RETHROW_WITH("CJResampleCZTAlt::Compute")
}
