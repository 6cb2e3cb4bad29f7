#include "support/AwgnSource.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

double AwgnSource::Normal() {
  // Uniform in (0, 1]: the logarithm below never sees 0.
  const double u1 = (static_cast<double>(engine_() >> 11) + 1.0) * 0x1.0p-53;
  const double u2 = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

CJComplex AwgnSource::Next(double powerW) {
  const double sigma = std::sqrt(powerW / 2.0);
  const double re = sigma * Normal();
  const double im = sigma * Normal();
  return {static_cast<float>(re), static_cast<float>(im)};
}

double AwgnSource::NoisePower(double esNodB, double signalPowerW) {
  return signalPowerW / std::pow(10.0, esNodB / 10.0);
}

void AwgnSource::Add(std::span<CJComplex> symbols, double esNodB, double signalPowerW) {
  const double noisePower = NoisePower(esNodB, signalPowerW);
  for (CJComplex& s : symbols) s += Next(noisePower);
}

void AwgnSource::AddExactPower(std::span<CJComplex> symbols, double esNodB, double signalPowerW) {
  std::vector<std::complex<double>> noise(symbols.size());
  double power = 0.0;
  for (std::complex<double>& v : noise) {
    v = {Normal(), Normal()};
    power += std::norm(v);
  }
  const double scale =
      std::sqrt(NoisePower(esNodB, signalPowerW) * static_cast<double>(noise.size()) / power);
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    symbols[k].Set(symbols[k].re + scale * noise[k].real(),
                   symbols[k].im + scale * noise[k].imag());
  }
}
