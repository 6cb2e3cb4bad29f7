#include "demod/singlecarrier/CJCarrierLineTracker.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "core/CJError.h"
#include "dsp/CJMeasResultsSet.h"

namespace {

// Weighted least-squares sums of the line y = a + b x.
struct CarrierLineSums {
  double w = 0.0;
  double wx = 0.0;
  double wy = 0.0;
  double wxx = 0.0;
  double wxy = 0.0;

  void Add(double x, double y, double weight) {
    w += weight;
    wx += weight * x;
    wy += weight * y;
    wxx += weight * x * x;
    wxy += weight * x * y;
  }

  // The fitted line; with one point (or none) a level line through it (or 0).
  void Solve(double& a, double& b) const {
    a = 0.0;
    b = 0.0;
    if (!(w > 0.0)) return;
    const double det = w * wxx - wx * wx;
    if (det > 1e-12 * w * wxx) b = (w * wxy - wx * wy) / det;
    a = (wy - b * wx) / w;
  }
};

CJComplex CarrierTurn(double angleRad) {
  return {static_cast<float>(std::cos(angleRad)), static_cast<float>(std::sin(angleRad))};
}

}  // namespace

bool CJCarrierLineTracker::Compute(const CJCArrayTD& block, int samplesPerSymbol) {
  try {
    phaseRad_ = 0.0;
    stepRad_ = 0.0;
    if (samplesPerSymbol < 1) throw CJError("Invalid symbol oversample rate.");
    const int n = block.GetNumPoints() / samplesPerSymbol;
    const CJComplex* x = block.GetData();
    CarrierLineSums sums;
    for (int first = 0; first < n; first += kSlotSymbols) {
      const int end = std::min(n, first + kSlotSymbols);
      double a = 0.0;
      double b = 0.0;
      sums.Solve(a, b);
      // The slot turned by the line so far, against its decisions: sum of turned x conj(decided).
      double re = 0.0;
      double im = 0.0;
      double power = 0.0;
      for (int k = first; k < end; ++k) {
        const CJComplex turned = x[k * samplesPerSymbol] * CarrierTurn(-(a + b * k));
        const CJComplex d = decision_(turned);
        re += static_cast<double>(turned.re) * d.re + static_cast<double>(turned.im) * d.im;
        im += static_cast<double>(turned.im) * d.re - static_cast<double>(turned.re) * d.im;
        power += d.MagSqr();
      }
      if (!(power > 0.0)) continue;
      const double centre = 0.5 * (first + end - 1);
      sums.Add(centre, a + b * centre + std::atan2(im, re), power);
    }
    sums.Solve(phaseRad_, stepRad_);
    return sums.w > 0.0;
  }
  CJ_RETHROW_WITH("CJCarrierLineTracker::Compute")
}

void CJCarrierLineTracker::TurnBack(CJCArrayTD& block, int samplesPerSymbol) const {
  CJComplex* x = block.GetData();
  const int n = block.GetNumPoints();
  // The turn advances by one constant step per sample: a product in double precision per sample
  // in place of a sine and a cosine, its rounding far below single precision over any block.
  const std::complex<double> step = std::polar(1.0, -stepRad_ / samplesPerSymbol);
  std::complex<double> turn = std::polar(1.0, -phaseRad_);
  for (int i = 0; i < n; ++i) {
    x[i] = x[i] * CJComplex(static_cast<float>(turn.real()), static_cast<float>(turn.imag()));
    turn *= step;
  }
}

void CJCarrierLineTracker::AddLineTo(CJPSKMeasResults& results, double symbolRateHz) const {
  results.carrierFreqHz += stepRad_ * symbolRateHz / (2.0 * std::numbers::pi);
  results.carrierPhaseDeg += static_cast<float>(phaseRad_ * 180.0 / std::numbers::pi);
}
