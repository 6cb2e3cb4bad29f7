#include "demod/singlecarrier/CJPSKClockDetect.h"

#include <algorithm>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/ClockLine.h"
#include "dsp/CJZoomDFT.h"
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
    magSqr_.resize(static_cast<std::size_t>(n));
    CJArrayMath::MagSqr(input_.GetSamples().data(), magSqr_.data(), n);
    dft_->InitForward(n, 0.0, 1.0 / input_.GetSampleRate(), knownRateHz_);
    dft_->Compute(magSqr_.data(), n);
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
    magSqr_.resize(static_cast<std::size_t>(n));
    CJArrayMath::MagSqr(input_.GetSamples().data(), magSqr_.data(), n);
    if (rms > 0.0f) CJArrayMath::ArrayScalarMult(magSqr_.data(), 1.0f / (rms * rms), n);
    ClockSpectrum(*fft_, magSqr_, lineSpectrum_);

    // Only the searched bins and the neighbourhoods round them are needed (a moving average per
    // bin costs its window's length): each searched bin's window lies wholly within them, so its
    // average is that of the whole half spectrum, unless they are too few to smooth at all.
    int first = std::max(lo - kPSKNeighbourhoodPoints / 2, 0);
    int last = std::min(hi + kPSKNeighbourhoodPoints / 2, half);
    if (last - first + 1 <= kPSKNeighbourhoodPoints) {
      first = 0;
      last = half;
    }
    const int count = last - first + 1;
    power_.resize(static_cast<std::size_t>(count));
    CJArrayMath::MagSqr(lineSpectrum_.data() + first, power_.data(), count);
    neighbourhood_.resize(power_.size());
    CJArrayMath::Smooth(power_.data(), neighbourhood_.data(), count, kPSKNeighbourhoodPoints);
    int best = lo;
    float bestRatio = -1.0f;
    for (int i = lo; i <= hi; ++i) {
      const float ratio = power_[i - first] / (neighbourhood_[i - first] + kNeighbourhoodFloor);
      if (ratio > bestRatio) {
        bestRatio = ratio;
        best = i;
      }
    }
    symbolRateHz_ = best * binHz;
    timingOffsetSec_ = ClockTiming(lineSpectrum_[best], symbolRateHz_);
    if (bestRatio <= kPSKLineThreshold) return;
    found_ = true;
    Zoom();
  }
  CJ_RETHROW_WITH("CJPSKClockDetect::DoSearch")
}

void CJPSKClockDetect::Zoom() {
  if (!zoom_) zoom_ = std::make_unique<CJZoomDFT>();
  const ClockLine line =
      ZoomClockLine(*zoom_, magSqr_, input_.GetSampleRate(), symbolRateHz_, kPSKZoomPoints);
  symbolRateHz_ = line.rateHz;
  timingOffsetSec_ = line.timingSec;
}
