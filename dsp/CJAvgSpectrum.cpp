/*
 * Runs an averaged-spectrum measurement in two steps: the settings are resolved against the input
 * block into a segmentation, then the averager fills the output from both. The output object is
 * reused by later calls.
 */
#include "dsp/CJAvgSpectrum.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayFD.h"

CJAvgSpectrum::CJAvgSpectrum() = default;

CJAvgSpectrum::~CJAvgSpectrum() = default;

void CJAvgSpectrum::SetFreqLimits(double startFreqHz, double stopFreqHz) {
  settings_.startFreq = startFreqHz;
  settings_.stopFreq = stopFreqHz;
}

void CJAvgSpectrum::Compute() {
  try {
    // Resolve receives the pointer itself and has to reject null before input_ is dereferenced
    // below.
    const CJSpectrumSettings::Segmentation segmentation = settings_.Resolve(
        input_, CJSpectrumSettings::AutoLimits::HalfBandForReal, CJSpectrumAverager::kWindowShape);
    if (output_) {
      output_->Clear();
    } else {
      output_ = std::make_unique<CJFArrayFD>();
    }
    noiseBW_ = averager_.Compute(*input_, settings_, segmentation, *output_, nullptr);
    numPointsRead_ = segmentation.NumPointsRead(settings_.numAvgs);
  }
  CJ_RETHROW_WITH("CJAvgSpectrum::Compute")
}
