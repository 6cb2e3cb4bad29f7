/*
 * Scales blocks of symbols in place so that fixed decision thresholds fit them, and prepares the
 * arrays that a slicer outputs. The two normalisers derive a factor from the block's own
 * magnitudes, apply it through ScaleSymbols and return the accumulated gain, which a caller can
 * apply to the unsliced input through DescribeSlicerOutputs.
 */
#include "demod/singlecarrier/SlicerSteps.h"

#include <cmath>

namespace {

constexpr float kSlicer16QAMInner = 0.33385f;

}  // namespace

void DescribeSlicerOutputs(const CJCArrayTD& input, int oversample, float gain,
                           CJCArrayTD& symbols, CJCArrayTD& ideal, CJCArrayTD& scaledInput) {
  const double symbolRate = input.GetSampleRate() / oversample;
  for (CJCArrayTD* out : {&symbols, &ideal}) {
    out->SetIsComplex(true);
    out->SetSampleRate(symbolRate);
    out->SetTimeOrigin(0.0);
  }
  scaledInput.Set(&input);
  scaledInput.Multiply(gain);
}

void ScaleSymbols(std::span<CJComplex> s, float factor) {
  for (CJComplex& v : s) {
    v.re *= factor;
    v.im *= factor;
  }
}

float NormalizeOuterRing(std::span<CJComplex> s, float thresholdRadius) {
  float gain = 1.0f;
  for (int pass = 0; pass < 2; ++pass) {
    double outerSum = 0.0;
    int outerCount = 0;
    for (const CJComplex& v : s) {
      const float magnitude = v.Mag();
      if (magnitude > thresholdRadius) {
        outerSum += magnitude;
        ++outerCount;
      }
    }
    if (outerCount == 0) continue;
    // The reciprocal of the mean outer radius: radii 1.6 and 2.4 sum to 4, so the factor is 2 / 4
    // = 0.5.
    const auto factor = static_cast<float>(outerCount / outerSum);
    ScaleSymbols(s, factor);
    gain *= factor;
  }
  return gain;
}

float Normalize16QAM(std::span<CJComplex> s) {
  const int n = static_cast<int>(s.size());
  const float meanMag = CJArrayMath::CalcMagAverage(s.data(), n);
  if (meanMag == 0.0f) return 0.0f;
  float gain = 1.0f / meanMag;
  ScaleSymbols(s, gain);
  double sumAbsI = 0.0;
  double sumAbsQ = 0.0;
  for (const CJComplex& v : s) {
    sumAbsI += std::fabs(v.re);
    sumAbsQ += std::fabs(v.im);
  }
  const auto meanAbsI = static_cast<float>(sumAbsI / n);
  const auto meanAbsQ = static_cast<float>(sumAbsQ / n);
  double spreadSum = 0.0;
  for (const CJComplex& v : s) {
    const float dI = std::fabs(v.re) - meanAbsI;
    const float dQ = std::fabs(v.im) - meanAbsQ;
    spreadSum += std::sqrt(static_cast<double>(dI) * dI + static_cast<double>(dQ) * dQ);
  }
  const double spread = spreadSum / n;
  if (spread > 0.0) {
    // With clean levels a and 3a on each axis the means are 2a, both deviations are a and the
    // spread is sqrt(2) a, so this factor brings a to 0.33385.
    const auto c = static_cast<float>(std::sqrt(2.0) * kSlicer16QAMInner / spread);
    ScaleSymbols(s, c);
    gain *= c;
  }
  return gain;
}
