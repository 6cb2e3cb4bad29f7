#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

#include "core/CJComplex.h"

// Reproducible test inputs and the error measures used to compare results with references.

// n complex points with parts uniform in [-1, 1), from a fixed seed.
std::vector<CJComplex> RandomComplex(int n, std::uint32_t seed);
// n values uniform in [-1, 1), from a fixed seed.
std::vector<float> RandomReal(int n, std::uint32_t seed);

// sqrt(sum |actual - expected|^2 / sum |expected|^2) over the points of expected (actual may be
// longer); the absolute RMS error when expected is all zero.
double RelativeRmsError(std::span<const CJComplex> actual,
                        std::span<const std::complex<double>> expected);
// The largest |actual[i] - expected[i]| over the points of expected.
double MaxAbsError(std::span<const CJComplex> actual,
                   std::span<const std::complex<double>> expected);
double MaxAbsError(std::span<const float> actual, std::span<const double> expected);
