#include "demod/singlecarrier/IQImbalanceSums.h"

#include <algorithm>
#include <cmath>

#include "dsp/CJSymbol.h"

namespace {

// Smallest ideal component that takes part when the constellation has points near the axes.
constexpr float kAxisThreshold = 0.001f;

double Power(const CJComplex& v) {
  return static_cast<double>(v.re) * v.re + static_cast<double>(v.im) * v.im;
}

}  // namespace

IQImbalanceSums IQImbalanceSums::Accumulate(int symbolType, std::span<const CJComplex> c,
                                            std::span<const CJComplex> d) {
  IQImbalanceSums sums;
  if (symbolType == SYMBOL_BPSK) return sums;
  const bool nearAxes =
      symbolType == SYMBOL_DQPSK || symbolType == SYMBOL_8PSK || symbolType == SYMBOL_32APSK;
  // Components that are exactly zero would divide by zero; none occur on these constellations.
  const float threshold = nearAxes ? kAxisThreshold : 0.0f;
  const std::size_t n = std::min(c.size(), d.size());
  for (std::size_t k = 0; k < n; ++k) {
    const bool useI = std::fabs(d[k].re) > threshold;
    const bool useQ = std::fabs(d[k].im) > threshold;
    if (useI) {
      sums.gainI += std::fabs(static_cast<double>(c[k].re) / d[k].re);
      ++sums.countI;
    }
    if (useQ) {
      sums.gainQ += std::fabs(static_cast<double>(c[k].im) / d[k].im);
      ++sums.countQ;
    }
    if (!useI || !useQ) continue;
    const double x = (Power(c[k]) - Power(d[k])) / (2.0 * static_cast<double>(d[k].re) * d[k].im);
    if (std::fabs(x) <= 1.0) {
      sums.skewRad += std::asin(x);
      ++sums.countSkew;
    }
  }
  return sums;
}
