#include "demod/ofdm/CJPhaseDrift.h"

#include <cmath>
#include <complex>

void CJPhaseDrift::Reset() {
  sumTimeSquared_ = 0.0;
  sumTimeAngle_ = 0.0;
}

void CJPhaseDrift::AddSymbol(double time, const CJComplex* actual, const CJComplex* ideal,
                             int count) {
  std::complex<double> sum;
  for (int k = 0; k < count; ++k) {
    sum += std::complex<double>(ideal[k].re, -ideal[k].im) *
           std::complex<double>(actual[k].re, actual[k].im);
  }
  sumTimeSquared_ += time * time;
  sumTimeAngle_ += time * std::arg(sum);
}

CJComplex CJPhaseDrift::Correction(double time) const {
  const double slope = sumTimeSquared_ > 0.0 ? sumTimeAngle_ / sumTimeSquared_ : 0.0;
  const double angle = slope * time;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(-std::sin(angle))};
}
