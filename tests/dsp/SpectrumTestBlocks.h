#pragma once

#include <memory>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"
#include "core/ScalarHelpers.h"
#include "ToneMeasures.h"

// Blocks for the spectrum tests.

// A complex block of the given points, sample rate and description.
inline std::unique_ptr<CJCArrayTD> MakeBlock(const std::vector<CJComplex>& points,
                                             double sampleRateHz, double centerFreqHz = 0.0,
                                             double bandwidthHz = 0.0, double timeOriginSec = 0.0) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), static_cast<int>(points.size()), sampleRateHz, timeOriginSec);
  block->SetCenterFreq(centerFreqHz);
  block->SetBandwidth(bandwidthHz);
  return block;
}

// n points of amplitude e^(j 2 pi f t), t = i / fs; with count > 0 only points first ..
// first + count - 1 hold the tone, the others are 0.
inline std::vector<CJComplex> Tone(int n, double freqHz, double sampleRateHz, double amplitude = 1.0,
                                   int first = 0, int count = 0) {
  std::vector<CJComplex> points = ComplexTone(n, freqHz / sampleRateHz, amplitude);
  if (count > 0) {
    for (int i = 0; i < n; ++i) {
      if (i < first || i >= first + count) points[static_cast<std::size_t>(i)] = CJComplex();
    }
  }
  return points;
}

// dBm of a power in W.
inline double dBm(float watts) { return WattsTodBm(watts); }
