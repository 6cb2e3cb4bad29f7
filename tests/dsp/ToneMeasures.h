#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

#include "core/CJComplex.h"

// Test signals and measures for the filters and rate changers: tones periodic in their block, whose
// amplitude after a circular filter is exactly the filter's gain at the tone.

// n points of amplitude * e^(j 2 pi cyclesPerSample i).
inline std::vector<CJComplex> ComplexTone(int n, double cyclesPerSample, double amplitude = 1.0) {
  std::vector<CJComplex> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double phase = 2.0 * std::numbers::pi * std::fmod(cyclesPerSample * i, 1.0);
    x[i].Set(amplitude * std::cos(phase), amplitude * std::sin(phase));
  }
  return x;
}

// |(1 / N) sum y[m] e^(-j 2 pi f m)|: the amplitude of the component at f cycles per sample.
inline double ToneAmplitude(std::span<const CJComplex> y, double cyclesPerSample) {
  std::complex<double> sum;
  for (std::size_t m = 0; m < y.size(); ++m) {
    const double phase =
        -2.0 * std::numbers::pi * std::fmod(cyclesPerSample * static_cast<double>(m), 1.0);
    sum += std::complex<double>(y[m].re, y[m].im) * std::polar(1.0, phase);
  }
  return std::abs(sum) / static_cast<double>(y.size());
}

// Root of the mean squared magnitude.
inline double RmsLevel(std::span<const CJComplex> y) {
  double power = 0.0;
  for (const CJComplex& v : y)
    power += static_cast<double>(v.re) * v.re + static_cast<double>(v.im) * v.im;
  return std::sqrt(power / static_cast<double>(y.size()));
}

inline double AmplitudeDb(double ratio) { return 20.0 * std::log10(ratio); }
