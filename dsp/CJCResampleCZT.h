#pragma once

#include <memory>
#include <utility>

#include "dsp/CJCZTResampler.h"

class CJCArrayTD;

// Changes the sample rate of a complex block by any real ratio and can move it by a fraction of a
// sample at the same stroke: the block is taken as one period of a band-limited periodic signal
// and its interpolant is sampled at t = -delay + m / fs_out (I and Q on their own). The output
// lasts the input's duration less |delay|; nothing is filtered, so a caller that lowers the rate
// band-limits the block first. Receivers use it to bring a block to a whole number of samples per
// symbol with a symbol instant on sample 0.
// Calling order: SetOutputParameters, SetInput, then Compute and GetOutput for each block. The
// set-up is rebuilt lazily, with the values asked, when the block's count or rate, the output rate
// or the delay change; a stream of equal blocks allocates nothing.
class CJCResampleCZT {
 public:
  CJCResampleCZT();
  ~CJCResampleCZT();
  CJCResampleCZT(const CJCResampleCZT&) = delete;
  CJCResampleCZT& operator=(const CJCResampleCZT&) = delete;

  // The block to resample, not owned; read by each Compute.
  void SetInput(const CJCArrayTD* input) { input_ = input; }
  // Output rate in Hz (not above 0: "Invalid output sample rate.") and delay in s: the output
  // starts at -delay from the first input sample, so a negative delay starts it later.
  void SetOutputParameters(double outputSampleRateHz, double timeDelaySec);
  // Sets up both transforms for the current block and output parameters (Compute calls it).
  void Initialize();
  // Resamples the input block into the output: N_out points at the output rate, time origin the
  // input's plus the delay, the input's centre frequency and bandwidth. "Null pointer to input
  // data." without a block or samples, "Invalid input sample rate." for a block rate not above 0,
  // the transform's "Invalid number of time domain points." when N_out is below 2.
  void Compute();
  // The resampled block, owned by this object and valid until the next Compute; null before the
  // first Compute. Callers may empty it.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }
  // The output moved to the caller, so that no copy of a long block stays behind; the next call
  // makes a new one.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeOutput() { return std::move(output_); }

 private:
  const CJCArrayTD* input_ = nullptr;
  CJCZTResampler resampler_;
  std::unique_ptr<CJCArrayTD> output_;
};
