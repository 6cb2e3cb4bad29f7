#pragma once

#include <array>
#include <span>

#include "core/CJComplex.h"

// The common form of the two 802.11a training sequences: the 64 subcarrier values in natural FFT
// bin order and the 161 transmitted samples at 20 MS/s (160 samples and a 161st equal to the
// first sample of the FFT period, where the next field overlaps). With the inverse FFT scaled by
// 1/64 both time forms have an RMS amplitude of sqrt(52)/64 = 0.11267. Both forms are zero until
// the derived class's Compute has run.
class WLANaTrainingSequence {
 public:
  static constexpr int kLength = 161;
  static constexpr int kNumSubcarriers = 53;  // -26 .. +26
  // The RMS amplitude of the time forms, the level the burst finder normalises bursts to.
  static constexpr float kRMSAmplitude = 0.11267f;

  [[nodiscard]] int GetLength() const { return kLength; }
  [[nodiscard]] double GetSampleRate() const;
  [[nodiscard]] bool IsComputed() const { return computed_; }
  // The 161 transmitted samples.
  [[nodiscard]] std::span<const CJComplex, kLength> GetTimeForm() const { return time_; }
  // The subcarrier values in natural FFT bin order (bin k is subcarrier k, or k - 64 above 32).
  [[nodiscard]] std::span<const CJComplex, 64> GetFreqForm() const { return freq_; }

 protected:
  WLANaTrainingSequence() = default;
  // Builds both forms from the values of subcarriers -26..+26: the inverse FFT t[0..63] (scaled by
  // 1/64) is read cyclically from t[firstIndex] for 160 samples, then t[0] follows.
  void Build(std::span<const CJComplex, kNumSubcarriers> subcarriers, int firstIndex);

 private:
  bool computed_ = false;
  std::array<CJComplex, 64> freq_{};
  std::array<CJComplex, kLength> time_{};
};
