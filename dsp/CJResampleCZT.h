#pragma once

#include "core/CJArrayStore.h"
#include "dsp/CJCZTResampler.h"

// The chirp-z resampler of CJCResampleCZT over raw buffers of real values, set up explicitly: the
// DVB start-of-frame reference resamples its I and Q one after the other with one object.
// Calling order: SetInputParameters, SetOutputParameters, Initialize, then Compute and
// GetOutputData for each buffer. The setters only store; the set-up changes at Initialize.
class CJResampleCZT {
 public:
  // Rate in Hz, then count: "Invalid input sample rate." (rate not above 0), "Invalid number of
  // input points." (count not above 0); a value that passes is stored before the next is checked.
  void SetInputParameters(double inputSampleRateHz, int numInputPoints);
  // Rate in Hz, then delay in s (the output starts at -delay from the first input value): "Invalid
  // output sample rate.", "Invalid time delay." (negative); checked and stored one after the other.
  void SetOutputParameters(double outputSampleRateHz, double timeDelaySec);
  // Sets up both transforms for the stored parameters and drops the previous output; fewer than two
  // input or output points fail with "Invalid number of time domain points.".
  void Initialize();
  // Resamples N_in values (of the set-up) of input into the output: "Initialize() must be called
  // first.", "Null pointer to input data.".
  void Compute(const float* input);
  // The N_out values of the last Compute, owned by this object; null before it.
  [[nodiscard]] const float* GetOutputData() const { return output_.Data(); }
  // N_out of the set-up; 0 before the first Initialize.
  [[nodiscard]] int GetNumOutputPoints() const { return resampler_.GetNumOutputPoints(); }

 private:
  double inputRateHz_ = 0.0;
  int numInputPoints_ = 0;
  double outputRateHz_ = 0.0;
  double timeDelaySec_ = 0.0;
  CJCZTResampler resampler_;
  CJArrayStore<float> output_;  // N_out values of the last Compute
};
