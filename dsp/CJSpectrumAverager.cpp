#include "dsp/CJSpectrumAverager.h"

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"

namespace {

// The power of a sample or transform value x is |x|^2 / 100 W.
constexpr float kSquaredMagnitudePerWatt = 100.0f;
constexpr float kWattsPerSquaredMagnitude = 0.01f;

// Stores n points of power on the absolute axis of settings, with the bandwidths of the window.
void StoreSpectrum(const float* power, const CJSpectrumSettings& settings, double centerFreqHz,
                   double noiseBWHz, CJFArrayFD& spectrum) {
  spectrum.Set(power, settings.numFreqs, centerFreqHz + settings.startFreq, settings.freqStep);
  spectrum.SetResolutionBW(settings.windowRBW);
  spectrum.SetNoiseBW(noiseBWHz);
}

}  // namespace

CJSpectrumAverager::CJSpectrumAverager() : transform_(kWindowShape) {}

CJSpectrumAverager::~CJSpectrumAverager() = default;

double CJSpectrumAverager::Compute(const CJCArrayTD& input, const CJSpectrumSettings& settings,
                                   CJSpectrumSettings::Segmentation segmentation,
                                   CJFArrayFD& average, CJFArrayFD* maxHold) {
  const double fs = input.GetSampleRate();
  const int numFreqs = settings.numFreqs;
  transform_.Prepare(fs, segmentation.segmentLength, settings.startFreq, settings.freqStep,
                     numFreqs);
  const double noiseBW = transform_.ComputeNoiseBW();

  float* const sum = sumPower_.Reserve(numFreqs);
  CJArrayMath::ZeroFill(sum, numFreqs);
  float* const max = maxHold != nullptr ? maxPower_.Reserve(numFreqs) : nullptr;
  if (max != nullptr) CJArrayMath::ZeroFill(max, numFreqs);
  transform_.AccumulatePower(input.GetData(), settings.numAvgs, segmentation.hop, sum, max);

  // The factor in single precision, as the spectrum has always been scaled.
  const float meanFactor = 1.0f / (static_cast<float>(settings.numAvgs) * kSquaredMagnitudePerWatt);
  CJArrayMath::ArrayScalarMult(sum, meanFactor, numFreqs);
  const double centerFreq = input.GetCenterFreq();
  StoreSpectrum(sum, settings, centerFreq, noiseBW, average);
  if (max != nullptr) {
    CJArrayMath::ArrayScalarMult(max, kWattsPerSquaredMagnitude, numFreqs);
    StoreSpectrum(max, settings, centerFreq, noiseBW, *maxHold);
  }
  return noiseBW;
}
