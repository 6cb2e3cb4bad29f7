/*
 * Works on symbols in double precision and stores the results as CJComplex; all impairments change
 * the caller's symbols in place except the channel, which returns a new vector because each output
 * needs earlier unmodified inputs.
 */
#include "support/SymbolImpairments.h"

#include <cmath>
#include <numbers>

namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

void ApplyIQImbalance(std::span<CJComplex> symbols, double imbalancedB, double quadratureErrorDeg) {
  const double g = std::pow(10.0, imbalancedB / 40.0);
  const double phi = Radians(-quadratureErrorDeg) / 2.0;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  for (CJComplex& v : symbols) {
    const double i = v.re;
    const double q = v.im;
    v.Set(g * (i * c + q * s), (i * s + q * c) / g);
  }
}

void AddDCOffset(std::span<CJComplex> symbols, CJComplex offset) {
  for (CJComplex& v : symbols) v += offset;
}

void ScaleAndRotate(std::span<CJComplex> symbols, double gain, double rotationDeg) {
  // std::polar needs a gain that is not negative; a sign change is a rotation by 180 degrees.
  const std::complex<double> factor = std::polar(gain, Radians(rotationDeg));
  for (CJComplex& v : symbols) {
    const std::complex<double> y = std::complex<double>(v.re, v.im) * factor;
    v.Set(y.real(), y.imag());
  }
}

std::vector<CJComplex> ApplyIsiChannel(std::span<const CJComplex> symbols,
                                       std::span<const std::complex<double>> taps) {
  std::vector<CJComplex> out(symbols.size());
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    std::complex<double> y;
    // The bound m <= k drops taps that reach before the block and keeps the unsigned k - m from
    // wrapping.
    for (std::size_t m = 0; m < taps.size() && m <= k; ++m) {
      y += taps[m] * std::complex<double>(symbols[k - m].re, symbols[k - m].im);
    }
    out[k].Set(y.real(), y.imag());
  }
  return out;
}

std::complex<double> PolarTap(double magnitude, double angleDeg) {
  return std::polar(magnitude, Radians(angleDeg));
}
