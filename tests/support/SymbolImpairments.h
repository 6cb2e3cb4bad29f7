#pragma once

#include <complex>
#include <span>
#include <vector>

#include "core/CJComplex.h"

// Symbol-level impairments of a single-carrier link, applied to symbols at one sample per symbol.

// Gain imbalance and quadrature skew of a zero-IF receiver, in the sign convention that the quality
// measurement reports: with g = 10^(imbalancedB / 40), theta = -quadratureErrorDeg and
// phi = theta / 2, a symbol (I, Q) becomes
//   I' = g (I cos phi + Q sin phi),  Q' = (I sin phi + Q cos phi) / g,
// so that the I gain over the Q gain is imbalancedB and each axis leans by phi towards the other.
void ApplyIQImbalance(std::span<CJComplex> symbols, double imbalancedB, double quadratureErrorDeg);
// Adds the same offset to every symbol.
void AddDCOffset(std::span<CJComplex> symbols, CJComplex offset);
// Multiplies every symbol by gain e^(j rotationDeg).
void ScaleAndRotate(std::span<CJComplex> symbols, double gain, double rotationDeg);
// Linear intersymbol interference: y[k] = sum over m of taps[m] x[k - m], with x = 0 before the
// block; as many outputs as inputs.
[[nodiscard]] std::vector<CJComplex> ApplyIsiChannel(std::span<const CJComplex> symbols,
                                                     std::span<const std::complex<double>> taps);
// A tap of the given magnitude and angle in degrees, for channel tables.
[[nodiscard]] std::complex<double> PolarTap(double magnitude, double angleDeg);
