/*
 * Stores checked parameters, passes them to the resampler at Initialize and then converts one
 * buffer per Compute. A setter called later has no effect on Compute until Initialize runs again.
 */
#include "dsp/CJResampleCZT.h"

#include "core/CJError.h"

void CJResampleCZT::SetInputParameters(double inputSampleRateHz, int numInputPoints) {
  constexpr const char* context = "CJResampleCZT::SetInputParameters";
  // The negated comparison also rejects NaN.
  if (!(inputSampleRateHz > 0.0)) throw CJError("Invalid input sample rate.", context);
  inputRateHz_ = inputSampleRateHz;
  if (numInputPoints <= 0) throw CJError("Invalid number of input points.", context);
  numInputPoints_ = numInputPoints;
}

void CJResampleCZT::SetOutputParameters(double outputSampleRateHz, double timeDelaySec) {
  constexpr const char* context = "CJResampleCZT::SetOutputParameters";
  if (!(outputSampleRateHz > 0.0)) throw CJError("Invalid output sample rate.", context);
  outputRateHz_ = outputSampleRateHz;
  if (timeDelaySec < 0.0) throw CJError("Invalid time delay.", context);
  timeDelaySec_ = timeDelaySec;
}

void CJResampleCZT::Initialize() {
  try {
    output_.Clear();
    resampler_.SetParameters(inputRateHz_, numInputPoints_, outputRateHz_, timeDelaySec_);
    // The output count follows from the parameters just set, so SetParameters has to come first.
    resampler_.Initialize(resampler_.CalcNumOutputPoints());
  }
  CJ_RETHROW_WITH("CJResampleCZT::Initialize")
}

void CJResampleCZT::Compute(const float* input) {
  try {
    if (!resampler_.IsInitialized()) throw CJError("Initialize() must be called first.");
    if (input == nullptr) throw CJError("Null pointer to input data.");
    resampler_.ResampleReal(input, output_.Obtain(resampler_.GetNumOutputPoints()));
  }
  CJ_RETHROW_WITH("CJResampleCZT::Compute")
}
