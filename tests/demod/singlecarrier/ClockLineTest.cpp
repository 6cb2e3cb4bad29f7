#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "demod/singlecarrier/ClockLine.h"
#include "dsp/CJFFT.h"
#include "support/PythonReference.h"
#include "support/TestSignals.h"

// The clock spectrum of real values, made from a transform of half the length, is numpy's FFT of
// the values zero-padded to the next power of two, over their count, for counts odd and even, a
// power of two and not, down to one and two points; one CJFFT serves every length in turn.
TEST(ClockLine, ClockSpectrumMatchesNumpy) {
  const int counts[] = {1, 2, 3, 5, 8, 1000, 1023, 1025, 65536, 100003};
  PythonReference ref;
  std::string snippet;
  std::vector<std::vector<float>> inputs;
  for (const int n : counts) {
    inputs.push_back(RandomReal(n, static_cast<std::uint32_t>(n)));
    const std::string name = "x" + std::to_string(n);
    ref.SetInput(name, inputs.back());
    snippet += "emit('X" + std::to_string(n) + "', np.fft.fft(" + name + ", " +
               std::to_string(CJFFT::NextPowerOf2(n)) + ") / " + std::to_string(n) + ")\n";
  }
  ref.Run(snippet);
  CJFFT fft;
  std::vector<CJComplex> spectrum;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const int n = counts[i];
    SCOPED_TRACE(n);
    ClockSpectrum(fft, inputs[i], spectrum);
    const std::vector<std::complex<double>> expected = ref.GetComplex("X" + std::to_string(n));
    ASSERT_EQ(spectrum.size(), expected.size());
    double error = 0.0;
    double peak = 0.0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      error = std::max(error, std::abs(std::complex<double>(spectrum[k].re, spectrum[k].im) -
                                       expected[k]));
      peak = std::max(peak, std::abs(expected[k]));
    }
    EXPECT_LE(error, 1e-5 * peak);
  }
}

// Pairs of unit tones lag bins apart make the squared block's line at lag alone, each pair adding
// e^(j theta) for the phase difference theta of its tones: the coherence is |sum e^(j theta)|^2
// over the number of pairs, the pairs' count when they are in phase and about 1 when their phases
// are random. Tones below the lag wrap round the spectrum's end, and a spectrum with no pair at the
// lag has coherence 0.
TEST(ClockLine, LineCoherenceOfTonePairs) {
  constexpr int kSize = 1024;
  constexpr int kLag = 200;
  constexpr int kPairs = 16;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);
  const auto unit = [](double radians) {
    return CJComplex(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)));
  };
  for (const int firstTone : {300, 20}) {
    for (const bool inPhase : {true, false}) {
      SCOPED_TRACE(std::to_string(firstTone) + (inPhase ? " in phase" : " at random phases"));
      std::vector<CJComplex> spectrum(kSize);
      std::complex<double> sum = 0.0;
      for (int j = 0; j < kPairs; ++j) {
        const double theta = inPhase ? 0.7 : angle(gen);
        const double phase = angle(gen);
        const int upper = firstTone + 3 * j;
        spectrum[static_cast<std::size_t>(upper)] = unit(phase + theta);
        spectrum[static_cast<std::size_t>((upper - kLag + kSize) % kSize)] = unit(phase);
        sum += std::polar(1.0, theta);
      }
      EXPECT_NEAR(LineCoherence(spectrum, kLag, kSize), std::norm(sum) / kPairs, 1e-4 * kPairs);
      EXPECT_EQ(LineCoherence(spectrum, kLag + 1, kSize), 0.0f);
    }
  }
}
