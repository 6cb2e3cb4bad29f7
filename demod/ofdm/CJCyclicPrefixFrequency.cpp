#include "demod/ofdm/CJCyclicPrefixFrequency.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {

// The phasor of Remove is renewed from its angle this often, so its rounding never builds up.
constexpr int kPhasorRenewal = 4096;

}  // namespace

double CJCyclicPrefixFrequency::EstimateHz(const CJComplex* slot, std::span<const int> usefulStarts,
                                           int prefixLength, int fftLength,
                                           double sampleRateHz, double subcarrierHz) {
  std::complex<double> sum;
  for (const int useful : usefulStarts) {
    const CJComplex* prefix = slot + useful - prefixLength;
    const CJComplex* end = prefix + fftLength;
    for (int n = 0; n < prefixLength; ++n) {
      sum += std::complex<double>(prefix[n].re, -prefix[n].im) *
             std::complex<double>(end[n].re, end[n].im);
    }
  }
  if (sum == std::complex<double>()) return 0.0;
  const double turn = sampleRateHz / (2.0 * std::numbers::pi * fftLength);
  sum *= std::polar(1.0, -std::remainder(subcarrierHz * fftLength / sampleRateHz, 1.0) *
                             2.0 * std::numbers::pi);
  return std::arg(sum) * turn;
}

void CJCyclicPrefixFrequency::Remove(const CJComplex* in, CJComplex* out, int count,
                                     double offsetHz, double sampleRateHz, int zeroPhaseSample) {
  const double step = -2.0 * std::numbers::pi * offsetHz / sampleRateHz;
  const std::complex<double> turn = std::polar(1.0, step);
  std::complex<double> phasor;
  for (int n = 0; n < count; ++n) {
    if (n % kPhasorRenewal == 0) phasor = std::polar(1.0, step * (n - zeroPhaseSample));
    const std::complex<double> x = std::complex<double>(in[n].re, in[n].im) * phasor;
    out[n].Set(static_cast<float>(x.real()), static_cast<float>(x.imag()));
    phasor *= turn;
  }
}
