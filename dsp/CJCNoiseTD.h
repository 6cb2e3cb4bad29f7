#pragma once

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"

// A block that also carries the power spectral density of white Gaussian noise to add: the
// input-processing stage keeps its density here and adds noise to each block with AddNoise, at the
// block's sample rate. The noise spans the whole sampled band: its total power is the density
// times the sample rate, under the power convention |x|^2 / 100 W. The noise comes from CJNoiseGen,
// so it continues the calling thread's sequence.
class CJCNoiseTD : public CJCArrayTD {
 public:
  // Density when new, dBm/Hz.
  static constexpr float kDefaultNoiseDensitydBmPerHz = -145.0f;

  CJCNoiseTD() = default;
  ~CJCNoiseTD() override;

  void SetNoiseDensity(float densitydBmPerHz) { noiseDensitydBmPerHz_ = densitydBmPerHz; }
  [[nodiscard]] float GetNoiseDensity() const { return noiseDensitydBmPerHz_; }

  // Adds complex noise of densitydBmPerHz over sampleRateHz to numPoints samples in place (I and Q
  // each of standard deviation CJFFT::NoiseDensityToSigma): "Null pointer to input array.",
  // "Invalid number of points.", "Invalid sample rate.".
  static void AddNoise(CJComplex* data, int numPoints, double sampleRateHz, float densitydBmPerHz);

 private:
  float noiseDensitydBmPerHz_ = kDefaultNoiseDensitydBmPerHz;
};
