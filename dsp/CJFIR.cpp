/*
 * Holds a real FIR filter and computes raised-cosine and root-raised-cosine taps for it. Whether
 * the taps are given or designed, they end up in core_, and both Apply forms run there, plain
 * filtering being decimation by 1. A design samples a pulse formula on a time grid, with separate
 * values where the formula becomes 0/0.
 */
#include "dsp/CJFIR.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "core/CJError.h"

namespace {

struct RaisedCosineSpan {
  float minAlpha;
  int symbols;
};

// The tap span of the raised-cosine designs by roll-off: a smaller roll-off decays more slowly.
constexpr std::array<RaisedCosineSpan, 14> kRaisedCosineSpans = {{
    {0.98f, 7},
    {0.81f, 9},
    {0.67f, 11},
    {0.51f, 13},
    {0.44f, 15},
    {0.38f, 17},
    {0.34f, 19},
    {0.30f, 21},
    {0.25f, 25},
    {0.20f, 29},
    {0.175f, 33},
    {0.15f, 41},
    {0.13f, 51},
    {0.10f, 71},
}};
constexpr int kRaisedCosineSpanBelowTable = 151;

constexpr double kFIRPi = std::numbers::pi;

// The designs share their time grid: tap i at t = (i - numTaps / 2) / sampleRate.
template <typename Pulse>
std::vector<float> SamplePulse(double sampleRate, int numTaps, Pulse&& pulse) {
  // With 5 taps the offsets run from -2 to 2 and match on both sides; with 4 they run from -2 to
  // 1, so an even count has one more tap before the centre than after it.
  std::vector<float> taps(static_cast<std::size_t>(numTaps));
  const double dt = 1.0 / sampleRate;
  const int half = numTaps / 2;
  for (int i = 0; i < numTaps; ++i) taps[i] = static_cast<float>(pulse((i - half) * dt));
  return taps;
}

}  // namespace

void CJFIR::SetTaps(const float* taps, int n) {
  if (taps == nullptr) throw CJError("Null pointer to filter coefficients.", "CJFIR::SetTaps");
  if (n <= 0) throw CJError("Invalid number of filter coefficients.", "CJFIR::SetTaps");
  try {
    core_.SetTaps(taps, n);
  }
  CJ_RETHROW_WITH("CJFIR::SetTaps")
}

void CJFIR::Apply(const float* data, int count) { core_.Apply(data, count, 1, "CJFIR::Apply"); }

void CJFIR::Apply(const float* data, int count, int rate) {
  core_.Apply(data, count, rate, "CJFIR::Apply");
}

void CJFIR::MakeRaisedCosineTaps(double sampleRate, double symbolRate, double alpha, int numTaps) {
  // Checked before SamplePulse, where a negative count cast to size_t would ask for a huge vector.
  if (numTaps <= 0) {
    throw CJError("Invalid number of filter coefficients.", "CJFIR::MakeRaisedCosineTaps");
  }
  try {
    const double a = std::clamp(alpha, 0.0, 1.0);
    const std::vector<float> taps = SamplePulse(sampleRate, numTaps, [&](double t) {
      // With a = 0.5, r reaches 1 one symbol from the centre, where the cosine and its denominator
      // are both zero; a = 0 keeps r at 0 and leaves a plain sinc.
      const double r = std::pow(2.0 * symbolRate * a * t, 2);
      // At |t| = T / (2 alpha) the cosine factor tends to pi / 4.
      const double cosine =
          std::abs(r - 1.0) < 1e-10 ? kFIRPi / 4.0 : std::cos(kFIRPi * symbolRate * a * t) / (1.0 - r);
      const double x = kFIRPi * symbolRate * t;
      const double sinc = std::abs(x) < 1e-6 ? 1.0 : std::sin(x) / x;
      return cosine * sinc;
    });
    core_.SetTaps(taps.data(), numTaps);
  }
  CJ_RETHROW_WITH("CJFIR::MakeRaisedCosineTaps")
}

void CJFIR::MakeRootRaisedCosineTaps(double sampleRate, double symbolRate, double alpha,
                                     int numTaps) {
  if (numTaps <= 0) {
    throw CJError("Invalid number of filter coefficients.", "CJFIR::MakeRootRaisedCosineTaps");
  }
  try {
    const std::vector<float> taps = SamplePulse(sampleRate, numTaps, [&](double t) {
      // The pulse is even in t, so the distance in symbols catches the special points on both
      // sides.
      const double u = std::abs(t) * symbolRate;
      if (u < 1e-6) return 1.0 + alpha * (4.0 / kFIRPi - 1.0);
      // With alpha 0.25 this point lies one symbol from the centre, where w below is 1 or -1 and
      // the general formula would divide by zero.
      if (std::abs(u - 1.0 / (4.0 * alpha)) < 1e-6) {
        // The limit where the denominator's 1 - (4 alpha t / T)^2 vanishes.
        const double angle = kFIRPi / (4.0 * alpha);
        return std::cos(angle) * (alpha / std::sqrt(2.0) - std::sqrt(2.0) * alpha / kFIRPi) +
               std::sin(angle) * (std::sqrt(2.0) * alpha / kFIRPi + alpha / std::sqrt(2.0));
      }
      const double x = kFIRPi * symbolRate * t;
      const double w = 4.0 * alpha * symbolRate * t;
      return (w * std::cos((1.0 + alpha) * x) + std::sin((1.0 - alpha) * x)) / ((1.0 - w * w) * x);
    });
    core_.SetTaps(taps.data(), numTaps);
  }
  CJ_RETHROW_WITH("CJFIR::MakeRootRaisedCosineTaps")
}

int CJFIR::CalcNumTapsRaisedCosine(float alpha, int oversampleRate) {
  constexpr char kContext[] = "CJFIR::CalcNumTapsRaisedCosine";
  if (oversampleRate <= 0) throw CJError("Invalid oversample rate.", kContext);
  if (!(alpha > 0.0f)) throw CJError("Invalid filter parameter.", kContext);
  int symbols = kRaisedCosineSpanBelowTable;
  // Rows run from the largest roll-off down and the first match wins, so their order must be kept.
  for (const RaisedCosineSpan& row : kRaisedCosineSpans) {
    if (alpha >= row.minAlpha) {
      symbols = row.symbols;
      break;
    }
  }
  // Alpha 0.22 at 4 samples per symbol takes 29 symbols, which is 116 taps, made 117 so that there
  // is a middle tap. The product is formed in 64 bits because it can exceed int before the range
  // check.
  std::int64_t count = static_cast<std::int64_t>(symbols) * oversampleRate;
  if (count % 2 == 0) ++count;
  // The root-raised-cosine count doubles it; both must stay countable.
  if (2 * count + 1 > std::numeric_limits<int>::max())
    throw CJError("Invalid oversample rate.", kContext);
  return static_cast<int>(count);
}

int CJFIR::CalcNumTapsRootRaisedCosine(float alpha, int oversampleRate) {
  try {
    // The 117 taps of that example become 235, and the result is odd for every input.
    return 2 * CalcNumTapsRaisedCosine(alpha, oversampleRate) + 1;
  }
  CJ_RETHROW_WITH("CJFIR::CalcNumTapsRootRaisedCosine")
}
