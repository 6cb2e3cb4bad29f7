#pragma once

#include <memory>
#include <utility>

#include "core/CJComplex.h"

class CJCArrayTD;

// Moves a complex block up in frequency by multiplying it with a numerically controlled oscillator,
// and relabels the centre frequency so that the shifted block describes the same absolute
// frequencies. The oscillator turns by d = 2 pi f / fs per sample and already turns the first
// sample: out[i] = in[i] e^(j d (i + 1)). It is a rotator advanced by one complex multiplication
// per sample and re-seeded from sin and cos every 100 samples.
class CJFrequencyShift {
 public:
  CJFrequencyShift();
  ~CJFrequencyShift();
  CJFrequencyShift(const CJFrequencyShift&) = delete;
  CJFrequencyShift& operator=(const CJFrequencyShift&) = delete;

  // Shifts the block up by freqShiftHz into the output, with the block's time origin and bandwidth;
  // the output's centre frequency is the block's less the shift for a complex block and minus the
  // shift for a real-flagged one. "Null pointer to input data." (no block or no samples), "Invalid
  // number of input points.", "Invalid sample rate.".
  void Compute(const CJCArrayTD* input, double freqShiftHz);
  // The same on numPoints samples of a raw buffer; the output gets only the sample rate. Checks as
  // above.
  void Compute(const CJComplex* data, int numPoints, double sampleRateHz, double freqShiftHz);
  // The shifted block, owned by this object and valid until the next Compute; null before the
  // first Compute.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }
  // Writable for a caller that takes the block over and clears it to free the samples early.
  [[nodiscard]] CJCArrayTD* GetOutput() { return output_.get(); }
  // The output moved to the caller, so that no copy of a long block stays behind; the next call
  // makes a new one.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeOutput() { return std::move(output_); }

 private:
  // The raw form without its error context.
  void Shift(const CJComplex* data, int numPoints, double sampleRateHz, double freqShiftHz);

  std::unique_ptr<CJCArrayTD> output_;
};
