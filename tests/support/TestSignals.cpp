#include "support/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace {

std::complex<double> Wide(const CJComplex& c) { return {c.re, c.im}; }

void CheckLengths(std::size_t actual, std::size_t expected) {
  if (actual < expected) throw std::invalid_argument("fewer actual than expected points");
}

}  // namespace

std::vector<CJComplex> RandomComplex(int n, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> part(-1.0f, 1.0f);
  std::vector<CJComplex> values(static_cast<std::size_t>(n));
  for (CJComplex& v : values) {
    v.re = part(engine);
    v.im = part(engine);
  }
  return values;
}

std::vector<float> RandomReal(int n, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> part(-1.0f, 1.0f);
  std::vector<float> values(static_cast<std::size_t>(n));
  for (float& v : values) v = part(engine);
  return values;
}

double RelativeRmsError(std::span<const CJComplex> actual,
                        std::span<const std::complex<double>> expected) {
  CheckLengths(actual.size(), expected.size());
  double error = 0.0;
  double power = 0.0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    error += std::norm(Wide(actual[i]) - expected[i]);
    power += std::norm(expected[i]);
  }
  return std::sqrt(power > 0.0 ? error / power : error / static_cast<double>(expected.size()));
}

double MaxAbsError(std::span<const CJComplex> actual,
                   std::span<const std::complex<double>> expected) {
  CheckLengths(actual.size(), expected.size());
  double largest = 0.0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    largest = std::max(largest, std::abs(Wide(actual[i]) - expected[i]));
  }
  return largest;
}

double MaxAbsError(std::span<const float> actual, std::span<const double> expected) {
  CheckLengths(actual.size(), expected.size());
  double largest = 0.0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    largest = std::max(largest, std::abs(static_cast<double>(actual[i]) - expected[i]));
  }
  return largest;
}
