#pragma once

#include <memory>
#include <utility>

#include "dsp/CJCZTResampler.h"

class CJCArrayTD;

// Delays a complex block by any fraction of a sample as one period of a periodic, band-limited
// signal: samples pushed out at one end come back at the other, y[n] = x(n / fs - delay) for the
// trigonometric interpolant x of each of I and Q. The set-up and buffers persist while the block's
// count, its rate and the delay stay.
class CJTimeShiftCircular {
 public:
  CJTimeShiftCircular();
  ~CJTimeShiftCircular();
  CJTimeShiftCircular(const CJTimeShiftCircular&) = delete;
  CJTimeShiftCircular& operator=(const CJTimeShiftCircular&) = delete;

  // The block to shift, not owned; its centre frequency is taken now for the output.
  void SetInput(const CJCArrayTD* input);
  // Delay in s, positive to delay the signal.
  void SetTimeDelay(double timeDelaySec);
  // Sets up both transforms for the current block and delay (Compute calls it).
  void Initialize();
  // Shifts the block into the output: same count, rate and time origin, the centre frequency taken
  // by SetInput and the block's bandwidth. "Null pointer to input data." without a block or
  // samples, "Invalid input sample rate." for a block rate not above 0, "Invalid number of time
  // domain points." for a single sample.
  void Compute();
  // The shifted block, owned by this object and valid until the next Compute; null before the
  // first Compute.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }
  // The output moved to the caller, so that no copy of a long block stays behind; the next call
  // makes a new one.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeOutput() { return std::move(output_); }

 private:
  const CJCArrayTD* input_ = nullptr;
  double centerFreqHz_ = 0.0;  // of the block given to SetInput
  CJCZTResampler resampler_;   // output grid = input grid
  std::unique_ptr<CJCArrayTD> output_;
};
