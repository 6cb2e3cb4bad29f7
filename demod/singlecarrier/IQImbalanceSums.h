#pragma once

#include <span>

#include "core/CJComplex.h"

// The sums behind the IQ gain-imbalance and quadrature-skew estimates of a block of symbols c
// (offset already removed) against their ideal decisions d, shared by the quality measurement and
// the IQ correction. A skew of angle theta mixes each axis into the other by theta / 2, so that
// x = (|c|^2 - |d|^2) / (2 dI dQ) = sin(theta) for every symbol off the axes.
struct IQImbalanceSums {
  double gainI = 0.0;    // sum of |cI / dI|
  int countI = 0;        // components in gainI
  double gainQ = 0.0;    // sum of |cQ / dQ|
  int countQ = 0;        // components in gainQ
  double skewRad = 0.0;  // sum of asin(x) over the symbols with |x| <= 1
  int countSkew = 0;     // symbols in skewRad

  // Sums over the first min(c, d) symbols. BPSK gives nothing. DQPSK, 8-PSK and 32-APSK, whose
  // ideal points lie on or near the axes, use only components with |d| > 0.001 and skew terms of
  // symbols with both; the other types use every component whose ideal part is not zero.
  static IQImbalanceSums Accumulate(int symbolType, std::span<const CJComplex> c,
                                    std::span<const CJComplex> d);
};
