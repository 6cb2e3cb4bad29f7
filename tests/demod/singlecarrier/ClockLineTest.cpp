#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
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
