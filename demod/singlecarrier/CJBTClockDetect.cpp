#include "demod/singlecarrier/CJBTClockDetect.h"

#include <algorithm>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "demod/singlecarrier/ClockLine.h"
#include "dsp/CJZoomDFT.h"
#include "dsp/CJFFT.h"

namespace {

// Outputs of the zoom that refines the line.
constexpr int kZoomPoints = 201;

}  // namespace

CJBTClockDetect::CJBTClockDetect() = default;
CJBTClockDetect::~CJBTClockDetect() = default;

void CJBTClockDetect::SetInput(const CJFArrayTD* signal) {
  try {
    if (signal == nullptr) throw CJError("Null pointer to input data.");
    input_.Set(signal);
    // Noise and the ramps at the burst's edges turn the phase fast: squared, the few frequencies
    // of several hundred kHz they leave can outweigh the clock line of the whole burst and pull
    // its rate far enough off (0.08 %) for the symbol instants to drift by a third of a symbol
    // over a packet. No symbol of the packet lies beyond the limit.
    for (float& f : input_.GetSpan()) f = std::clamp(f, -kMaxFrequencyHz, kMaxFrequencyHz);
  }
  CJ_RETHROW_WITH("CJBTClockDetect::SetInput")
}

void CJBTClockDetect::Compute() {
  try {
    found_ = false;
    symbolRateHz_ = 0.0;
    timingOffsetSec_ = 0.0;
    std::vector<float> x;
    const bool hasPower = NormalisedSquares(input_, x);
    const double fs = input_.GetSampleRate();
    // Below this the band would reach past half the sample rate, beyond the spectrum searched.
    if (fs <= 2.0 * kMaxRateHz) throw CJError("Invalid sample rate.");
    if (!fft_) fft_ = std::make_unique<CJFFT>();
    if (!zoom_) zoom_ = std::make_unique<CJZoomDFT>();
    const ZoomRelease release(*zoom_);
    if (!hasPower) return;

    std::vector<CJComplex> spectrum;
    ClockSpectrum(*fft_, x, spectrum);
    const double binHz = fs / static_cast<double>(spectrum.size());
    const int first = static_cast<int>(kMinRateHz / binHz);
    const int last = static_cast<int>(kMaxRateHz / binHz);
    int index = 0;
    CJArrayMath::FindMaxMag(spectrum.data() + first, last - first + 1, &index);
    const ClockLine line = ZoomClockLine(*zoom_, x, fs, (first + index) * binHz, kZoomPoints);
    symbolRateHz_ = line.rateHz;
    timingOffsetSec_ = line.timingSec;
    found_ = true;
  }
  CJ_RETHROW_WITH("CJBTClockDetect::Compute")
}
