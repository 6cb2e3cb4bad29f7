#include "support/OFDMTestSignals.h"

#include <cmath>
#include <numbers>

std::vector<std::complex<double>> SynthesiseSymbol(std::span<const CJComplex> values,
                                                   double startFreqHz, double freqStepHz,
                                                   double sampleRateHz, int prefixSamples,
                                                   int numSamples) {
  std::vector<std::complex<double>> samples(static_cast<std::size_t>(numSamples));
  for (std::size_t k = 0; k < values.size(); ++k) {
    const double freq = startFreqHz + static_cast<double>(k) * freqStepHz;
    const double cyclesPerSample = freq / sampleRateHz;
    // Restart the rotation from an exact phasor every so often to keep it accurate.
    constexpr int kReseed = 1024;
    const std::complex<double> step = std::polar(1.0, 2.0 * std::numbers::pi * cyclesPerSample);
    const std::complex<double> value(values[k].re, values[k].im);
    std::complex<double> phasor;
    for (int n = 0; n < numSamples; ++n) {
      if (n % kReseed == 0) {
        const double cycles = std::fmod(cyclesPerSample * (n - prefixSamples), 1.0);
        phasor = std::polar(1.0, 2.0 * std::numbers::pi * cycles);
      }
      samples[n] += value * phasor;
      phasor *= step;
    }
  }
  return samples;
}

std::vector<CJComplex> ToSamples(std::span<const std::complex<double>> samples) {
  std::vector<CJComplex> out(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) out[i].Set(samples[i].real(), samples[i].imag());
  return out;
}

std::vector<std::complex<double>> Wide(std::span<const CJComplex> values) {
  std::vector<std::complex<double>> wide;
  wide.reserve(values.size());
  for (const CJComplex& v : values) wide.emplace_back(v.re, v.im);
  return wide;
}

void ShiftFrequency(std::vector<CJComplex>& samples, double offsetHz, double sampleRateHz) {
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const double phase =
        2.0 * std::numbers::pi * std::fmod(offsetHz * static_cast<double>(n) / sampleRateHz, 1.0);
    const CJComplex rotation(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
    samples[n] = samples[n] * rotation;
  }
}
