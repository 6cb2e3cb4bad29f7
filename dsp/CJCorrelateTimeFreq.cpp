#include "dsp/CJCorrelateTimeFreq.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJCorrelate.h"

namespace {

// The running window energy starts afresh this often.
constexpr int kTimeFreqEnergyRestartInterval = 100;

}  // namespace

CJCorrelateTimeFreq::CJCorrelateTimeFreq() = default;

CJCorrelateTimeFreq::~CJCorrelateTimeFreq() = default;

void CJCorrelateTimeFreq::Clear() {
  if (output_) output_->Clear();
  fft_.FreeMemory();
  magnitude_.Clear();
  norm_.Clear();
  windowEnergy_.Clear();
  blockSums_.Clear();
  coefficients_.Clear();
  energy_.Clear();
  refSpectrum_.Clear();
  signalSpectrum_.Clear();
  product_.Clear();
}

void CJCorrelateTimeFreq::ComputeDefaultLags(const CJComplex* signal, int numSignalPoints,
                                             const CJComplex* reference, int numRefPoints,
                                             double sampleRateHz) {
  Compute(signal, numSignalPoints, reference, numRefPoints, sampleRateHz,
          CJCorrelate::DefaultNumLags(numSignalPoints, numRefPoints));
}

void CJCorrelateTimeFreq::Compute(const CJComplex* signal, int numSignalPoints,
                                  const CJComplex* reference, int numRefPoints, double sampleRateHz,
                                  int numLags) {
  try {
    if (signal == nullptr || reference == nullptr) throw CJError("Null pointer to input array.");
    if (numSignalPoints < 1 || numRefPoints < 1) {
      throw CJError("Invalid number of input points for an array.");
    }
    if (numLags < 1) throw CJError("Invalid number of time correlation points.");
    if (numSignalPoints < std::int64_t{numLags} + numRefPoints - 1) {
      throw CJError("Too few signal points for the requested number of time correlation points.");
    }
    if (!(sampleRateHz > 0.0)) throw CJError("Invalid sample rate.");
    if (!output_) output_ = std::make_unique<CJCArrayTD>();
    maxIndex_ = 0;
    maxMagnitude_ = 0.0f;
    maxCoefficient_ = CJComplex();

    // A sum beyond the largest FFT is refused by NextPowerOf2.
    const int fftLength = CJFFT::NextPowerOf2(static_cast<int>(
        std::min<std::int64_t>(std::int64_t{numSignalPoints} + numRefPoints, CJFFT::kMaxSize + 1)));
    const double binHz = sampleRateHz / fftLength;
    const int half = fftLength / 2;
    const int startBin = std::clamp(RoundToInt(startFreqHz_ / binHz), 1 - half, half);
    const int stopBin =
        std::max(std::clamp(RoundToInt(stopFreqHz_ / binHz), 1 - half, half), startBin);
    const int stepBins = std::max(RoundToInt(freqStepHz_ / binHz), 1);
    startFreqHz_ = startBin * binHz;
    stopFreqHz_ = stopBin * binHz;
    freqStepHz_ = stepBins * binHz;

    AllocateMemory(numLags, fftLength);
    float* const energy = energy_.Data();
    CJArrayMath::MagSqr(reference, energy, numRefPoints);
    const float refEnergy = CJArrayMath::Sum(energy, numRefPoints);
    if (refEnergy == 0.0f) throw CJError("The waveform contains no signal.");
    ComputeNorm(signal, refEnergy, numRefPoints, numLags);

    CJComplex* const refSpectrum = refSpectrum_.Data();
    CJCorrelate::PaddedSpectrum(fft_, reference, numRefPoints, fftLength, refSpectrum);
    CJArrayMath::Conjugate(refSpectrum, refSpectrum, fftLength);
    CJCorrelate::PaddedSpectrum(fft_, signal, numSignalPoints, fftLength, signalSpectrum_.Data());

    for (std::int64_t bin = startBin; bin <= stopBin; bin += stepBins) {
      CorrelateAtOffset(static_cast<int>(bin), numLags);
      int peakIndex = 0;
      const float peak = CJArrayMath::FindMax(magnitude_.Data(), numLags, &peakIndex);
      // The first offset always gives the output, so that it never describes an earlier search.
      if (bin == startBin || peak > maxMagnitude_) {
        maxMagnitude_ = peak;
        maxIndex_ = peakIndex;
        maxCoefficient_ = coefficients_.Data()[peakIndex];
        peakFreqHz_ = static_cast<double>(bin) * binHz;
        output_->Set(coefficients_.Data(), numLags, sampleRateHz, 0.0);
        output_->SetCenterFreq(peakFreqHz_);
      }
    }
  }
  CJ_RETHROW_WITH("CJCorrelateTimeFreq::Compute")
}

void CJCorrelateTimeFreq::AllocateMemory(int numLags, int fftLength) {
  magnitude_.Obtain(numLags);
  norm_.Obtain(numLags);
  windowEnergy_.Obtain(numLags);
  coefficients_.Obtain(numLags);
  energy_.Obtain(fftLength);
  refSpectrum_.Obtain(fftLength);
  signalSpectrum_.Obtain(fftLength);
  product_.Obtain(fftLength);
}

void CJCorrelateTimeFreq::ComputeNorm(const CJComplex* signal, float refEnergy, int numRefPoints,
                                      int numLags) {
  float* const energy = energy_.Data();
  double* const windowEnergy = windowEnergy_.Data();
  float* const norm = norm_.Data();
  CJArrayMath::MagSqr(signal, energy, numLags + numRefPoints - 1);
  CJCorrelate::SlidingWindowEnergy(energy, numRefPoints, numLags, kTimeFreqEnergyRestartInterval,
                                   blockSums_, windowEnergy);
  for (int k = 0; k < numLags; ++k) {
    norm[k] = windowEnergy[k] != 0.0
                  ? static_cast<float>(1.0 / std::sqrt(refEnergy * windowEnergy[k]))
                  : 0.0f;
  }
}

void CJCorrelateTimeFreq::CorrelateAtOffset(int bin, int numLags) {
  const int fftLength = product_.Size();
  const CJComplex* const refSpectrum = refSpectrum_.Data();
  const CJComplex* const signalSpectrum = signalSpectrum_.Data();
  CJComplex* const product = product_.Data();
  // product[j] = R*[j] S[(j + bin) mod L]: the signal spectrum shifted down by bin bins, in the
  // two runs that the wrap-round cuts it into.
  const int shift = ((bin % fftLength) + fftLength) % fftLength;
  CJArrayMath::ArrayMult(refSpectrum, signalSpectrum + shift, product, fftLength - shift);
  if (shift > 0) {
    CJArrayMath::ArrayMult(refSpectrum + fftLength - shift, signalSpectrum,
                           product + fftLength - shift, shift);
  }
  fft_.ComputeInPlace(product, fftLength, CJFFT::Type::Inverse);
  CJArrayMath::ArrayMult(product, norm_.Data(), coefficients_.Data(), numLags);
  CJArrayMath::Magnitude(coefficients_.Data(), magnitude_.Data(), numLags);
}
