#pragma once

#include <memory>

#include "dsp/CJCZTResampler.h"

class CJFArrayTD;

// The chirp-z resampler of CJCResampleCZT for one real trace, as the FSK receiver uses it to bring
// its frequency signal to the symbol instants. The output's time origin is 0. Same calling order,
// checks and tolerances as CJCResampleCZT.
class CJResampleCZTAlt {
 public:
  CJResampleCZTAlt();
  ~CJResampleCZTAlt();
  CJResampleCZTAlt(const CJResampleCZTAlt&) = delete;
  CJResampleCZTAlt& operator=(const CJResampleCZTAlt&) = delete;

  // The trace to resample, not owned; read by each Compute.
  void SetInput(const CJFArrayTD* input) { input_ = input; }
  // Output rate in Hz (not above 0: "Invalid output sample rate.") and delay in s: the output
  // starts at -delay from the first input value.
  void SetOutputParameters(double outputSampleRateHz, double timeDelaySec);
  // Sets up both transforms for the current trace and output parameters (Compute calls it).
  void Initialize();
  // Resamples the input trace into the output: N_out values at the output rate from time 0.
  // "Null pointer to input data." without a trace or values, "Invalid input sample rate." for a
  // trace rate not above 0, "Invalid number of time domain points." when N_out is below 2.
  void Compute();
  // The resampled trace, owned by this object and valid until the next Compute; null before the
  // first Compute.
  [[nodiscard]] const CJFArrayTD* GetOutput() const { return output_.get(); }

 private:
  const CJFArrayTD* input_ = nullptr;
  CJCZTResampler resampler_;
  std::unique_ptr<CJFArrayTD> output_;
};
