/*
 * Compute resolves the settings against the block, sizes the work spectrum, the list and the
 * transform to match, then steps through the block by the hop and stores each segment's spectrum
 * in dBm. Resolve has to run first, because the counts, limits and step used afterwards are what
 * it leaves in the settings. GetSpectrumTime works from values saved by Compute, so it does not
 * need the block any more.
 */
#include "dsp/CJMultiSpectrum.h"

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayFDList.h"
#include "dsp/CJDSPWindow.h"

namespace {

// Gaussian, -100 dB sidelobes.
constexpr int kWindowShape = DSP_WINDOW_GAUSSIAN_100;
// dBm given to a value of zero (the logarithm then adds its own 7.24 dB).
constexpr float kFloordBm = -200.0f;

// The number of spectra travels in the settings' average count, so its automatic choice is
// switched off here.
CJSpectrumSettings ManualNumSpectra() {
  CJSpectrumSettings settings;
  settings.autoNumAvgsOn = false;
  return settings;
}

}  // namespace

CJMultiSpectrum::CJMultiSpectrum() : settings_(ManualNumSpectra()), transform_(kWindowShape) {}

CJMultiSpectrum::~CJMultiSpectrum() = default;

void CJMultiSpectrum::SetFreqLimits(double startFreqHz, double stopFreqHz) {
  settings_.startFreq = startFreqHz;
  settings_.stopFreq = stopFreqHz;
}

void CJMultiSpectrum::Compute() {
  try {
    const CJSpectrumSettings::Segmentation segmentation = settings_.Resolve(
        input_, CJSpectrumSettings::AutoLimits::Symmetric, kWindowShape, kMaxKeptPoints);
    const int numSpectra = settings_.numAvgs;
    const int numFreqs = settings_.numFreqs;
    hop_ = segmentation.hop;
    timeOrigin_ = input_->GetTimeOrigin();
    sampleRate_ = input_->GetSampleRate();
    if (!spectrum_) spectrum_ = std::make_unique<CJFArrayFD>();
    // An existing list is resized, not replaced, so a pointer from GetOutput still points to the
    // list after another Compute.
    if (output_) {
      output_->SetNumItems(numSpectra);
    } else {
      output_ = std::make_unique<CJFArrayFDList>(numSpectra);
    }

    spectrum_->SetSize(numFreqs);
    spectrum_->SetFreqAxis(settings_.startFreq, settings_.freqStep);
    spectrum_->SetResolutionBW(settings_.windowRBW);
    spectrum_->SetFreqOffset(input_->GetCenterFreq());
    transform_.Prepare(sampleRate_, segmentation.segmentLength, settings_.startFreq,
                       settings_.freqStep, numFreqs);

    const CJComplex* const data = input_->GetData();
    for (int s = 0; s < numSpectra; ++s) {
      // Segment s starts at sample s x hop, so neighbouring segments overlap when the hop is
      // shorter than the segment.
      const CJComplex* const values =
          transform_.Transform(data + static_cast<std::ptrdiff_t>(s) * hop_);
      CJArrayMath::LogMagdBm(values, spectrum_->GetData(), numFreqs, kFloordBm);
      output_->SetItem(s, spectrum_.get());
    }
  }
  CJ_RETHROW_WITH("CJMultiSpectrum::Compute")
}

double CJMultiSpectrum::GetSpectrumTime(int index) const {
  if (!output_ || index < 0 || index >= output_->GetNumItems()) {
    throw CJError("Invalid item index.", "CJMultiSpectrum::GetSpectrumTime");
  }
  // The cast makes the whole expression floating point: index 3 with a hop of 500 at 1 MHz gives
  // the origin plus 1.5 ms.
  return timeOrigin_ + static_cast<double>(index) * hop_ / sampleRate_;
}
