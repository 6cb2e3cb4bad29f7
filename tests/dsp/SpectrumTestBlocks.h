#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"
#include "core/ScalarHelpers.h"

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

// n points of amplitude * e^(j 2 pi f t), t = i / fs, from index first on (zeros before, and from
// first + count on when count > 0).
inline std::vector<CJComplex> Tone(int n, double freqHz, double sampleRateHz,
                                   double amplitude = 1.0, int first = 0, int count = 0) {
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  const int end = count > 0 ? first + count : n;
  for (int i = first; i < end && i < n; ++i) {
    const double angle = 2.0 * std::numbers::pi * freqHz * i / sampleRateHz;
    points[static_cast<std::size_t>(i)].Set(amplitude * std::cos(angle),
                                            amplitude * std::sin(angle));
  }
  return points;
}

// dBm of a power in W.
inline double dBm(float watts) { return WattsTodBm(watts); }
