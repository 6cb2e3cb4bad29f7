#include "demod/singlecarrier/CJPSKClockDetect.h"

#include <algorithm>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/ClockLine.h"
#include "dsp/CJCZT.h"
#include "dsp/CJDFT.h"
#include "dsp/CJFFT.h"

namespace {

// A searched line must stand this many times above its smoothed neighbourhood.
constexpr float kPSKLineThreshold = 5.0f;
// Points of the moving average that estimates the neighbourhood of each bin.
constexpr int kPSKNeighbourhoodPoints = 41;
// Keeps the ratio finite where the neighbourhood is empty.
constexpr float kNeighbourhoodFloor = 1e-20f;
// Outputs of the zoom that refines the line.
constexpr int kPSKZoomPoints = 101;

}  // namespace

CJPSKClockDetect::CJPSKClockDetect() = default;
CJPSKClockDetect::~CJPSKClockDetect() = default;

void CJPSKClockDetect::SetInput(const CJComplex* data, int numPoints, double sampleRateHz) {
  input_.Set(data, numPoints, sampleRateHz, "CJPSKClockDetect::SetInput");
}

void CJPSKClockDetect::SetInput(const CJCArrayTD* block) {
  input_.Set(block, "CJPSKClockDetect::SetInput");
}

void CJPSKClockDetect::CheckInput() const {
  if (input_.IsEmpty()) throw CJError("Null pointer to input data.");
}

void CJPSKClockDetect::DoSingleFreq() {
  try {
    found_ = false;
    CheckInput();
    if (knownRateHz_ <= 0.0) throw CJError("Invalid symbol rate.");
    if (!dft_) dft_ = std::make_unique<CJDFT>();
    const int n = GetNumPoints();
    std::vector<float> magSqr(static_cast<std::size_t>(n));
    CJArrayMath::MagSqr(input_.GetSamples().data(), magSqr.data(), n);
    dft_->InitForward(n, 0.0, 1.0 / input_.GetSampleRate(), knownRateHz_);
    dft_->Compute(magSqr.data(), n);
    symbolRateHz_ = knownRateHz_;
    timingOffsetSec_ = ClockTiming(dft_->GetResult(), knownRateHz_);
    found_ = true;
  }
  CJ_RETHROW_WITH("CJPSKClockDetect::DoSingleFreq")
}

void CJPSKClockDetect::DoSearch() {
  try {
    found_ = false;
    CheckInput();
    if (constrained_ &&
        (minFrequencyHz_ < 0.0 || maxFrequencyHz_ <= 0.0 || minFrequencyHz_ >= maxFrequencyHz_)) {
      throw CJError("Invalid frequency constraints for clock detection.");
    }
    if (!fft_) fft_ = std::make_unique<CJFFT>();
    const int n = GetNumPoints();
    const int fftSize = CJFFT::NextPowerOf2(n);
    const double binHz = input_.GetSampleRate() / fftSize;
    const int half = fftSize / 2;

    int lo = std::max(fftSize / 64, 1);
    int hi = half;
    if (constrained_) {
      lo = std::clamp(static_cast<int>(minFrequencyHz_ / binHz), 0, half);
      hi = static_cast<int>(std::min(maxFrequencyHz_ / binHz, static_cast<double>(half)));
      if (hi <= lo) hi = lo + 1;
      hi = std::min(hi, half);
    }
    symbolRateHz_ = 0.0;
    timingOffsetSec_ = 0.0;
    // A block of one point has no bin to search.
    if (hi < lo) return;

    // The squared magnitude of the block at unit RMS, so the threshold does not depend on level.
    const float rms = CJArrayMath::CalcRMSAverage(input_.GetSamples().data(), n);
    std::vector<CJComplex> scaled(input_.GetSamples().begin(), input_.GetSamples().end());
    if (rms > 0.0f) CJArrayMath::ArrayScalarMult(scaled.data(), 1.0f / rms, n);
    std::vector<float> magSqr(static_cast<std::size_t>(n));
    CJArrayMath::MagSqr(scaled.data(), magSqr.data(), n);
    std::vector<CJComplex> lineSpectrum;
    ClockSpectrum(*fft_, magSqr, lineSpectrum);

    std::vector<float> power(static_cast<std::size_t>(half) + 1);
    CJArrayMath::MagSqr(lineSpectrum.data(), power.data(), half + 1);
    std::vector<float> neighbourhood(power.size());
    CJArrayMath::Smooth(power.data(), neighbourhood.data(), half + 1, kPSKNeighbourhoodPoints);
    int best = lo;
    float bestRatio = -1.0f;
    for (int i = lo; i <= hi; ++i) {
      const float ratio = power[i] / (neighbourhood[i] + kNeighbourhoodFloor);
      if (ratio > bestRatio) {
        bestRatio = ratio;
        best = i;
      }
    }
    symbolRateHz_ = best * binHz;
    timingOffsetSec_ = ClockTiming(lineSpectrum[best], symbolRateHz_);
    if (bestRatio <= kPSKLineThreshold) return;
    found_ = true;
    Zoom(magSqr);
  }
  CJ_RETHROW_WITH("CJPSKClockDetect::DoSearch")
}

void CJPSKClockDetect::Zoom(const std::vector<float>& magSqr) {
  if (!zoom_) zoom_ = std::make_unique<CJCZT>();
  const ClockLine line =
      ZoomClockLine(*zoom_, magSqr, input_.GetSampleRate(), symbolRateHz_, kPSKZoomPoints);
  symbolRateHz_ = line.rateHz;
  timingOffsetSec_ = line.timingSec;
}
