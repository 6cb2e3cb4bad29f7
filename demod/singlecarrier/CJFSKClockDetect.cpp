#include "demod/singlecarrier/CJFSKClockDetect.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "demod/singlecarrier/ClockLine.h"
#include "dsp/CJZoomDFT.h"
#include "dsp/CJFFT.h"

namespace {

// An accepted line stands this many times above its smoothed neighbourhood.
constexpr float kFSKLineThreshold = 10.0f;
// Points of the moving average that estimates the neighbourhood of each bin.
constexpr int kFSKNeighbourhoodPoints = 101;
// Bins on each side of a candidate that cannot be another candidate.
constexpr int kCandidateReach = 2;
constexpr int kNumCandidates = 6;
// Outputs of the zoom that refines the chosen line.
constexpr int kFSKZoomPoints = 201;

struct Candidate {
  float ratio = 0.0f;
  double frequencyHz = 0.0;
};

}  // namespace

CJFSKClockDetect::CJFSKClockDetect() = default;
CJFSKClockDetect::~CJFSKClockDetect() = default;

void CJFSKClockDetect::SetInput(const CJFArrayTD* signal) {
  try {
    if (signal == nullptr) throw CJError("Null pointer to input data.");
    input_.Set(signal);
  }
  CJ_RETHROW_WITH("CJFSKClockDetect::SetInput")
}

void CJFSKClockDetect::Compute() {
  try {
    found_ = false;
    symbolRateHz_ = 0.0;
    timingOffsetSec_ = 0.0;
    clockSpectrum_.Clear();
    if (useConstraints_ &&
        (minFrequencyHz_ < 0.0 || maxFrequencyHz_ <= 0.0 || minFrequencyHz_ >= maxFrequencyHz_)) {
      throw CJError("Invalid frequency constraints for FSK clock detection.");
    }
    std::vector<float> x;
    const bool hasPower = NormalisedSquares(input_, x);
    if (!fft_) fft_ = std::make_unique<CJFFT>();
    if (!zoom_) zoom_ = std::make_unique<CJZoomDFT>();
    const ZoomRelease release(*zoom_);

    const int n = input_.GetNumPoints();
    const double fs = input_.GetSampleRate();
    const int fftSize = CJFFT::NextPowerOf2(n);
    const int half = fftSize / 2;
    const double binHz = fs / fftSize;
    int lo = std::max(1, fftSize / 64);
    int hi = half - 1;
    if (useConstraints_) {
      lo = std::min(half, std::max(0, static_cast<int>(minFrequencyHz_ / binHz)));
      const int top = static_cast<int>(maxFrequencyHz_ / binHz);
      hi = std::min(half - 1, top > lo ? top : lo + 1);
    }
    if (hi < lo) throw CJError("Invalid number of input points.");
    // An all-zero signal (an unmodulated carrier) has no line at all.
    if (!hasPower) return;

    std::vector<CJComplex> spectrum;
    ClockSpectrum(*fft_, x, spectrum);
    clockSpectrum_.Set(spectrum.data(), half + 1, 0.0, binHz);

    // Each bin's power against its surroundings, so a line stands out whatever the noise floor.
    std::vector<float> ratio(static_cast<std::size_t>(half));
    CJArrayMath::MagSqr(spectrum.data(), ratio.data(), half);
    std::vector<float> surroundings(ratio);
    CJArrayMath::Smooth(surroundings.data(), half, kFSKNeighbourhoodPoints);
    // A bin without surroundings has no power either; it scores 0 instead of dividing by 0.
    for (int k = 0; k < half; ++k) {
      ratio[k] = surroundings[k] > 0.0f ? ratio[k] / surroundings[k] : 0.0f;
    }

    std::array<Candidate, kNumCandidates> candidates;
    for (Candidate& c : candidates) {
      int index = 0;
      c.ratio = CJArrayMath::FindMax(ratio.data() + lo, hi - lo + 1, &index);
      const int k = lo + index;
      c.frequencyHz = k * binHz;
      std::fill(ratio.begin() + std::max(0, k - kCandidateReach),
                ratio.begin() + std::min(k + kCandidateReach, half - 1) + 1, 0.0f);
    }
    const float strongest = candidates[0].ratio;
    if (strongest < kFSKLineThreshold) return;
    // Harmonics of the clock can outshine it; a lower line of at least half the strength is the
    // fundamental.
    const Candidate* chosen = &candidates[0];
    for (const Candidate& c : candidates) {
      if (c.frequencyHz < chosen->frequencyHz && c.ratio > strongest / 2.0f) chosen = &c;
    }
    const ClockLine line = ZoomClockLine(*zoom_, x, fs, chosen->frequencyHz, kFSKZoomPoints);
    symbolRateHz_ = line.rateHz;
    timingOffsetSec_ = line.timingSec;
    found_ = true;
  }
  CJ_RETHROW_WITH("CJFSKClockDetect::Compute")
}
