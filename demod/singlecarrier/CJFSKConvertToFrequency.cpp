/*
 * Takes the phase of each complex sample, unwraps it into a running sum, averages it over a
 * sliding window and scales the step between neighbouring averages to Hz. The last raw phase stays
 * in the object for the next call, so the blocks of one signal must come in order. The work
 * buffers are reused from call to call.
 */
#include "demod/singlecarrier/CJFSKConvertToFrequency.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/CJArrayMath.h"
#include "core/CJError.h"

int CJFSKConvertToFrequency::SmoothingPoints(double sampleRateHz, double symbolRateHz) {
  // At 8 samples per symbol, 0.75 x 8 = 6 is even and becomes 7; at 4 it is 3 and stays. An odd
  // length centres the window on its sample.
  const int points = static_cast<int>(std::round(0.75 * sampleRateHz / symbolRateHz));
  return std::max(1, points % 2 == 0 ? points + 1 : points);
}

void CJFSKConvertToFrequency::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    const int n = input_->GetNumPoints();
    if (n < 1) throw CJError("Invalid number of input points.");
    const double fs = input_->GetSampleRate();
    if (fs <= 0.0) throw CJError("Invalid sample rate for the input data.");
    if (symbolRateHz_ <= 0.0) throw CJError("Invalid symbol rate.");
    const int length = SmoothingPoints(fs, symbolRateHz_);
    const auto size = static_cast<std::size_t>(n);
    // The size of phase_ stands for all three buffers, which grow together.
    if (phase_.size() < size) {
      phase_.resize(size);
      prefixSum_.resize(size + 1);
      frequency_.resize(size);
    }
    CJArrayMath::Phase(input_->GetData(), phase_.data(), n);
    if (firstBlock_) {
      storedPhaseRad_ = phase_[0];
      firstBlock_ = false;
    }
    // Unwrap against the previous block's last phase; prefixSum_[i + 1] = u[0]
    // + ... + u[i].
    double turns = 0.0;
    double previous = storedPhaseRad_;
    prefixSum_[0] = 0.0;
    for (int i = 0; i < n; ++i) {
      // Raw phases are compared: a step from 3.0 to -3.0 gives d = -6, adds one turn and unwraps
      // to 3.28.
      const double d = phase_[i] - previous;
      if (d > std::numbers::pi) turns -= 2.0 * std::numbers::pi;
      if (d < -std::numbers::pi) turns += 2.0 * std::numbers::pi;
      prefixSum_[i + 1] = prefixSum_[i] + phase_[i] + turns;
      previous = phase_[i];
    }
    // Moving average over the window, shortened to the samples that exist near
    // the ends.
    const int half = length / 2;
    const auto smoothed = [&](int i) {
      // With half = 3, sample 1 averages samples 0 to 4, from two look-ups whatever the window
      // length.
      const int lo = std::max(0, i - half);
      const int hi = std::min(n - 1, i + half);
      return (prefixSum_[hi + 1] - prefixSum_[lo]) / (hi - lo + 1);
    };
    const double scale = fs / (2.0 * std::numbers::pi);
    double last = storedPhaseRad_;
    for (int i = 0; i < n; ++i) {
      const double s = smoothed(i);
      frequency_[i] = static_cast<float>((s - last) * scale);
      last = s;
    }
    storedPhaseRad_ = phase_[n - 1];
    output_.Set(frequency_.data(), n, fs, input_->GetTimeOrigin());
  }
  CJ_RETHROW_WITH("CJFSKConvertToFrequency::Compute")
}
