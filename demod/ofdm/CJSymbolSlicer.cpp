#include "demod/ofdm/CJSymbolSlicer.h"

#include <cmath>

namespace {

// Levels per axis and the square of the normalising root.
struct Shape {
  int numLevels;
  float rootOf;
};

Shape ShapeOf(CJSymbolSlicer::Constellation c) {
  switch (c) {
    case CJSymbolSlicer::Constellation::BPSK: return {1, 1.0f};
    case CJSymbolSlicer::Constellation::QPSK: return {1, 2.0f};
    case CJSymbolSlicer::Constellation::QAM16: return {2, 10.0f};
    case CJSymbolSlicer::Constellation::QAM64: return {4, 42.0f};
    case CJSymbolSlicer::Constellation::QAM256: return {8, 170.0f};
  }
  return {1, 2.0f};
}

}  // namespace

CJSymbolSlicer::CJSymbolSlicer(Constellation constellation) : constellation_(constellation) {
  const Shape shape = ShapeOf(constellation);
  numLevels_ = shape.numLevels;
  const float root = std::sqrt(shape.rootOf);
  for (int i = 0; i < numLevels_; ++i) levels_[i] = static_cast<float>(2 * i + 1) / root;
  for (int i = 0; i + 1 < numLevels_; ++i) thresholds_[i] = static_cast<float>(2 * i + 2) / root;
}

std::span<const float> CJSymbolSlicer::GetLevels() const {
  return {levels_, static_cast<std::size_t>(numLevels_)};
}

std::span<const float> CJSymbolSlicer::GetThresholds() const {
  return {thresholds_, static_cast<std::size_t>(numLevels_ - 1)};
}

float CJSymbolSlicer::SliceAxis(float x) const {
  const float magnitude = std::fabs(x);
  int i = 0;
  // On the negative side a value equal to a threshold belongs to the outer (lower) level.
  if (x > 0.0f) {
    while (i + 1 < numLevels_ && magnitude > thresholds_[i]) ++i;
    return levels_[i];
  }
  while (i + 1 < numLevels_ && magnitude >= thresholds_[i]) ++i;
  return -levels_[i];
}

CJComplex CJSymbolSlicer::Slice(CJComplex x) const {
  if (constellation_ == Constellation::BPSK) return {SliceAxis(x.re), 0.0f};
  return {SliceAxis(x.re), SliceAxis(x.im)};
}

CJSymbolSlicer::SymbolQuality CJSymbolSlicer::Measure(std::span<const CJComplex> input,
                                                      std::span<CJComplex> corrected,
                                                      std::span<CJComplex> errors) const {
  const std::size_t m = input.size();
  double power = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    corrected[k] = input[k];
    power += input[k].MagSqr();
  }
  const auto scale = [&](double factor) {
    const auto f = static_cast<float>(factor);
    for (std::size_t k = 0; k < m; ++k) corrected[k] = {corrected[k].re * f, corrected[k].im * f};
  };
  if (power > 0.0) scale(1.0 / std::sqrt(power / static_cast<double>(m)));
  if (numLevels_ > 1 && power > 0.0) {
    double actual = 0.0;
    double decided = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
      actual += corrected[k].MagSqr();
      decided += Slice(corrected[k]).MagSqr();
    }
    if (actual > 0.0) scale(std::sqrt(decided / actual));
  }
  double errorPower = 0.0;
  double decidedPower = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    const CJComplex d = Slice(corrected[k]);
    CJComplex e = corrected[k] - d;
    if (constellation_ == Constellation::BPSK) e.im = 0.0f;
    errors[k] = e;
    errorPower += e.MagSqr();
    decidedPower += d.MagSqr();
  }
  SymbolQuality q;
  q.evm = m > 0 ? static_cast<float>(std::sqrt(errorPower / static_cast<double>(m))) : 0.0f;
  q.ratio = errorPower > 0.0 ? static_cast<float>(decidedPower / errorPower) : kMaxRatio;
  return q;
}
