#pragma once

#include <span>

#include "core/CJCArrayTD.h"
#include "dsp/CJCFIR.h"

// Brings a 40 MS/s block down to the 802.11a receiver's 20 MS/s with a fixed 51-tap half-band-like
// low-pass filter: output k is the filter centred on input sample 2k (the filter is circular over
// the block, see CJCFIR). The output keeps the input's time origin and centre frequency; its
// bandwidth is the input's, limited to 0.82 x the output rate. Every error leaves with
// "CJWLANaDecimBy2::Compute" on its trail.
class CJWLANaDecimBy2 {
 public:
  static constexpr int kNumTaps = 51;

  CJWLANaDecimBy2();

  // The block to decimate, not owned; read by Compute.
  void SetInput(const CJCArrayTD* input) { input_ = input; }
  // Fills the output with n / 2 samples at half the rate (none for a single sample): "Null pointer
  // to input data." (no block or no samples), "Invalid number of input points.", "Invalid input
  // sample rate." (not above 0).
  void Compute();
  // The decimated block, owned by this object.
  [[nodiscard]] const CJCArrayTD& GetOutput() const { return output_; }

  // The filter's taps (symmetric, summing to 1.00006).
  static std::span<const float, kNumTaps> GetTaps();

 private:
  const CJCArrayTD* input_ = nullptr;
  CJCFIR filter_;
  CJCArrayTD output_;
};
