#pragma once

#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayTD.h"

// Instantaneous frequency of a complex block in Hz: the phase, unwrapped and
// smoothed over three quarters of a symbol, differentiated sample by sample.
// The unwrapped phase is kept in double so that long blocks with a large offset
// keep their frequency to a fraction of a hertz. The raw phase of each block's
// last sample carries over, so the first value of the next block is measured
// against it.
class CJFSKConvertToFrequency {
 public:
  // Complex block, not owned.
  void SetInput(const CJCArrayTD *input) { input_ = input; }
  // Hz; sets the smoothing length.
  void SetSymbolRate(double symbolRateHz) { symbolRateHz_ = symbolRateHz; }
  [[nodiscard]] double GetSymbolRate() const { return symbolRateHz_; }

  // The next block starts a signal of its own: its first value is measured against its own first
  // phase, as the first block's is, not against the last phase of the block before.
  void Restart() { firstBlock_ = true; }

  // Odd smoothing length in samples: round(0.75 fs / symbol rate), made odd by
  // adding one.
  [[nodiscard]] static int SmoothingPoints(double sampleRateHz, double symbolRateHz);

  // Converts the input into the output. Errors in this order: "Null pointer to
  // input data.", "Invalid number of input points.", "Invalid sample rate for
  // the input data.", "Invalid symbol rate."; with
  // "CJFSKConvertToFrequency::Compute" on the trail.
  void Compute();

  // Hz, one value per input sample, on the input's time axis.
  [[nodiscard]] const CJFArrayTD &GetOutput() const { return output_; }

 private:
  bool firstBlock_ = true;
  double storedPhaseRad_ = 0.0;
  double symbolRateHz_ = 0.0;
  std::vector<float> phase_;       // grows only
  std::vector<double> prefixSum_;  // of the unwrapped phase; grows only
  std::vector<float> frequency_;   // grows only
  const CJCArrayTD *input_ = nullptr;
  CJFArrayTD output_;
};
