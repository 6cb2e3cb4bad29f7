#pragma once

#include <memory>

#include "core/CJFArrayTD.h"

class CJDecimate;
class CJResampleCZTAlt;

// Resamples a frequency signal to oversample samples per symbol at the detected symbol rate, so
// that symbol k lies on sample k x oversample. A rate below the input's is reached by resampling
// up to a whole multiple a of it (a of the form 2^i 3^j 5^k 7^l) and decimating by a, so the
// decimator's low-pass keeps the signal from aliasing.
class CJFSKResample {
 public:
  CJFSKResample();
  ~CJFSKResample();
  CJFSKResample(const CJFSKResample&) = delete;
  CJFSKResample& operator=(const CJFSKResample&) = delete;

  // Output samples per symbol.
  void SetOversample(int oversample) { oversample_ = oversample; }
  [[nodiscard]] int GetOversample() const { return oversample_; }
  // Hz.
  void SetSymbolRate(double symbolRateHz) { symbolRateHz_ = symbolRateHz; }
  [[nodiscard]] double GetSymbolRate() const { return symbolRateHz_; }
  // s: output sample m lies at m / (oversample x symbol rate) - delay from the first input value;
  // the clock detector's timing offset puts the symbol middles on multiples of oversample.
  void SetTimeDelay(double timeDelaySec) { timeDelaySec_ = timeDelaySec; }
  [[nodiscard]] double GetTimeDelay() const { return timeDelaySec_; }

  // Copies the frequency signal. Errors: "Null pointer to input data." and those of
  // CJFArrayTD::Set, with "CJFSKResample::SetInput".
  void SetInput(const CJFArrayTD* signal);
  // Fills the output. Errors in this order: "Null pointer to input data.", "Invalid number of
  // input points.", "Invalid sample rate.", "Invalid oversample rate.", "Invalid symbol rate.",
  // then those of the resampler and decimator; with "CJFSKResample::Compute".
  void Compute();

  // The resampled signal at oversample x symbol rate, time origin 0.
  [[nodiscard]] const CJFArrayTD& GetOutput() const { return output_; }

 private:
  int oversample_ = 0;
  double symbolRateHz_ = 0.0;
  double timeDelaySec_ = 0.0;
  CJFArrayTD input_;
  CJFArrayTD output_;
  std::unique_ptr<CJResampleCZTAlt> resampler_;  // made on first use
  std::unique_ptr<CJDecimate> decimator_;        // made on first use
};
