#pragma once

#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "core/CJCArrayTD.h"

// A known signal of 200 noise samples planted at lag 317 of a 1000-sample noise block, turned by
// offsetHz and scaled by 0.5: what the correlating receiver looks for.
struct PlantedSignal {
  static constexpr int kBlockSamples = 1000;
  static constexpr int kSignalSamples = 200;
  static constexpr int kLag = 317;

  std::vector<CJComplex> signal = Noise(kSignalSamples, 1);
  std::vector<CJComplex> block = Noise(kBlockSamples, 2);

  explicit PlantedSignal(double rateHz, double offsetHz = 0.0) {
    for (int n = 0; n < kSignalSamples; ++n) {
      const std::complex<double> turn = std::polar(0.5, 2.0 * std::numbers::pi * offsetHz * n / rateHz);
      const std::complex<double> z = turn * std::complex<double>(signal[n].re, signal[n].im);
      block[kLag + n] = CJComplex(static_cast<float>(z.real()), static_cast<float>(z.imag()));
    }
  }

  // samples as a block at rateHz.
  static std::unique_ptr<CJCArrayTD> Block(const std::vector<CJComplex>& samples, double rateHz) {
    auto block = std::make_unique<CJCArrayTD>();
    block->Set(samples.data(), static_cast<int>(samples.size()), rateHz, 0.0);
    return block;
  }

  // The index of the largest magnitude.
  static int Peak(const CJCArrayTD& output) {
    int best = 0;
    for (int k = 0; k < output.GetNumPoints(); ++k) {
      if (std::abs(Value(output, k)) > std::abs(Value(output, best))) best = k;
    }
    return best;
  }
  static std::complex<float> Value(const CJCArrayTD& output, int k) {
    return {output.GetData()[k].re, output.GetData()[k].im};
  }

 private:
  static std::vector<CJComplex> Noise(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<float> normal;
    std::vector<CJComplex> samples(static_cast<std::size_t>(n));
    for (CJComplex& x : samples) x = CJComplex(normal(gen), normal(gen));
    return samples;
  }
};
