#pragma once

#include <cstdint>

#include "core/CJCArrayTD.h"

// The reference of the DVB-S2/S2X start of frame: the 26 symbols of the SOF field (0x18D2E82, first
// bit first) in pi/2-BPSK, shaped by the root-raised-cosine receive filter at 4 samples per symbol
// and resampled to the sample rate of the blocks it is searched in. Symbol 0 lies on sample 0.
class CJDvbSFrameSOFGen {
 public:
  // The SOF field as sent, its first bit the most significant of these 26.
  static constexpr std::uint32_t kStartOfFrameBits = 0x18D2E82;
  static constexpr int kStartOfFrameSymbols = 26;

  // Symbols/s (default 10,000,000).
  void SetSymbolRate(double symbolRateHz) { symbolRateHz_ = symbolRateHz; }
  // Hz, the rate of the output (default 30,000,000).
  void SetOutputSampleRate(double sampleRateHz) { outputSampleRateHz_ = sampleRateHz; }
  // Receive-filter roll-off code 1 .. 6 (default 2, 0.25); see CJDvb::RollOffOfCode.
  void SetRollOffCode(int rollOffCode) { rollOffCode_ = rollOffCode; }

  [[nodiscard]] double GetSymbolRate() const { return symbolRateHz_; }

  // Builds the reference into the output, time origin 0. "Invalid symbol rate.", "Invalid filter
  // parameter." (roll-off code outside 1 .. 6) and the errors of the filter and the resampler
  // leave with "CJDvbSFrameSOFGen::Compute" on the trail.
  void Compute();

  [[nodiscard]] const CJCArrayTD& GetOutput() const { return output_; }

 private:
  double symbolRateHz_ = 10.0e6;
  double outputSampleRateHz_ = 30.0e6;
  int rollOffCode_ = 2;
  CJCArrayTD output_;
};
