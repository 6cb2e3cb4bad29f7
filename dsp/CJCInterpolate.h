#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"
#include "dsp/FirCore.h"

// Raises the sample rate of a complex block by an integer rate whose only prime factors are 2, 3, 5
// and 7, as a cascade of stages, smallest factor first: each stage inserts F - 1 zeros after every
// sample (with gain F) and removes the images with its built-in table, which passes up to 0.4 of
// the stage's input rate within 0.001 dB and suppresses 0.6 of it and above by at least 88 dB.
// Circular and centred, so input sample i lands on output point i x rate. Stage filters and buffers
// are kept while the rate stays. Errors carry "CJCInterpolate::Compute" and, from a stage,
// "CJCInterpolate::InterpolateBy<F>" on their trail.
class CJCInterpolate {
 public:
  CJCInterpolate() = default;

  // Stores rate and its stages and returns true when rate >= 1 has no prime factors but 2, 3, 5 and
  // 7; otherwise returns false and keeps the previous rate.
  bool SetInterpolationRate(int rate);
  // Interpolates the block: count x rate points at rate x its sample rate, with its time origin,
  // centre frequency and bandwidth. A null block: "Null pointer to input data."; otherwise the
  // checks of the raw form.
  void Compute(const CJCArrayTD* block);
  // Interpolates raw samples: time origin 0, centre frequency and bandwidth 0 (unknown). Checks in
  // order: "Null pointer to input data.", "Invalid number of input points." (count < 1, or an
  // output beyond the int range), "Invalid input sample rate.", "Coding error: Call
  // SetInterpolationRate() first.".
  void Compute(const CJComplex* data, int count, double sampleRateHz);
  // The interpolated block, owned by this object; null before the first call.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }
  // The output moved to the caller, so that no copy of a long block stays behind; the next call
  // makes a new one.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeOutput() { return std::move(output_); }

 private:
  struct Stage {
    int factor;
    bool gainInTaps;  // the taps carry the gain F, and the stage filters its input as it lies
    // Filters the zero-filled input from its points alone (FirCore::ApplyZeroFilled).
    FirCore<CJComplex> filter;
    std::vector<CJComplex> scaled;  // the stage's input with its gain, unless gainInTaps
  };

  int rate_ = 0;  // 0 until a valid rate is set
  std::vector<Stage> stages_;
  std::unique_ptr<CJCArrayTD> output_;
};
