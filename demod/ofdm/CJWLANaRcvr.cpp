#include "demod/ofdm/CJWLANaRcvr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "dsp/CJFFT.h"

namespace {

constexpr int kNumData = CJWLANa::kNumDataSubcarriers;
constexpr int kSymbolSamples = CJWLANa::kSymbolSamples;
constexpr int kServiceAndTailBits = 16 + 6;
constexpr int kSignalCodedBits = 48;
constexpr int kSignalBits = 24;

// Step sizes of the equaliser's passes over the frame, largest first.
constexpr std::array<float, 5> kEqualizerSteps = {0.1f, 0.05f, 0.025f, 0.0125f, 0.01f};

// The frame's buffers are indexed with int: a frame whose largest buffer does not fit is refused.
void CheckFrameFits(std::int64_t numSymbols, int codedBitsPerSymbol) {
  if (numSymbols * std::max(codedBitsPerSymbol, kNumData) > std::numeric_limits<int>::max())
    throw CJError("The frame is too large to demodulate.");
}

}  // namespace

CJWLANaRcvr::CJWLANaRcvr() = default;
CJWLANaRcvr::~CJWLANaRcvr() = default;

void CJWLANaRcvr::ResetEqualizer() {
  if (equalizer_) std::fill_n(equalizer_->GetData(), equalizer_->GetNumPoints(), CJComplex(1.0f, 0.0f));
}

bool CJWLANaRcvr::Compute() {
  try {
    averageEVM_ = 0.0f;
    esNodB_ = 0.0f;
    if (input_ == nullptr) throw CJError("Null pointer to input data.");
    const int n = input_->GetNumPoints();
    const CJComplex* samples = input_->GetData();
    if (n < 1 || samples == nullptr) throw CJError("No input data to process.");
    if (std::abs(input_->GetSampleRate() - CJWLANa::kSampleRateHz) > 1.0)
      throw CJError("Invalid input sample rate.");
    if (n < kMinNumPoints) return false;
    if (!fft_) fft_ = std::make_unique<CJFFT>();

    if (!autoDetectSignal_) {
      if (numSymbolsPerFrame_ < 1) throw CJError("Invalid number of symbols per frame.");
      if (bitRate_ < 1 || bitRate_ > 8) throw CJError("Invalid bit rate.");
      if (n < (static_cast<std::int64_t>(numSymbolsPerFrame_) + 4) * kSymbolSamples) return false;
    }
    const int pilotCapacity = (n - kSignalStart) / kSymbolSamples * CJWLANa::kNumPilots;
    if (equalizationOn_ && !equalizer_) {
      equalizer_ = std::make_unique<CJCArray>(kNumData);
      std::fill_n(equalizer_->GetData(), kNumData, CJComplex(1.0f, 0.0f));
    }

    std::int64_t dataBits = 0;
    if (autoDetectSignal_) {
      int lengthBits = 0;
      if (!ReadSignal(samples + kSignalStart, lengthBits)) return false;
      dataBits = lengthBits;
    }
    const WLANaRateParams params = CJWLANa::GetParams(bitRate_);
    modulation_ = params.modulation;
    const std::int64_t dbps = params.dataBitsPerSymbol;
    if (!autoDetectSignal_) dataBits = dbps * numSymbolsPerFrame_ - kServiceAndTailBits;
    const std::int64_t numSymbols64 = (dataBits + kServiceAndTailBits + dbps - 1) / dbps;
    const int first = autoDetectSignal_ ? kMinNumPoints : kSignalStart;
    if (n < first + kSymbolSamples * numSymbols64) return false;
    CheckFrameFits(numSymbols64, params.codedBitsPerSymbol);
    const int numSymbols = static_cast<int>(numSymbols64);
    const int numValues = numSymbols * kNumData;

    // Zeroed every frame: an all-zero symbol is demodulated to nothing and must not leave the
    // previous frame's decisions behind.
    raw_.SetSize(numValues);
    corrected_.SetSize(numValues);
    actual_.SetSize(numValues);
    ideal_.SetSize(numValues);
    error_.SetSize(numValues);
    pilots_.SetSize(pilotCapacity);
    codedBits_.assign(static_cast<std::size_t>(numSymbols * params.codedBitsPerSymbol), 0);
    if (maxEVM_.GetNumPoints() != kNumData) {
      maxEVM_.Create(kNumData);
      minEVM_.Create(kNumData);
      avgEVM_.Create(kNumData);
    }

    for (int i = 0; i < numSymbols; ++i) {
      CJWLANa::IQToSubcarriers(samples + first + kSymbolSamples * i, raw_.GetData() + kNumData * i,
                               numValues - kNumData * i,
                               pilots_.GetData() + CJWLANa::kNumPilots * i,
                               pilotCapacity - CJWLANa::kNumPilots * i, fft_.get());
    }
    CJWLANa::CorrectSymbols(raw_.GetData(), corrected_.GetData(), numValues, pilots_.GetData(),
                            numSymbols * CJWLANa::kNumPilots);
    const int numCodedBits = static_cast<int>(codedBits_.size());
    CJWLANa::Demodulate(corrected_.GetData(), actual_.GetData(), ideal_.GetData(), numValues,
                        codedBits_.data(), numCodedBits, modulation_);
    if (equalizationOn_) {
      ComputeFrameEq(ideal_.GetData(), actual_.GetData(), numValues, equalizer_->GetData());
      ApplyEq(equalizer_->GetData(), actual_.GetData(), corrected_.GetData(), numValues);
      CJWLANa::Demodulate(corrected_.GetData(), actual_.GetData(), ideal_.GetData(), numValues,
                          codedBits_.data(), numCodedBits, modulation_);
    }
    CJArrayMath::ArrayDiff(actual_.GetData(), ideal_.GetData(), error_.GetData(), numValues);
    MeasureEVM(numSymbols);

    if (!decodeUserBits_) return true;
    if (params.codeRate != WLANA_CODE_RATE_1_2)
      throw CJError(
          "Decoding of coded bits, to user bits, is only available for 6, 12 and 24 Mbps.");
    DecodeUserBits(numSymbols, params);
    return true;
  }
  CJ_RETHROW_WITH("CJWLANaRcvr::Compute")
}

bool CJWLANaRcvr::ReadSignal(const CJComplex* samples, int& dataLengthBits) {
  CJWLANa::IQToSubcarriers(samples, signalValues_.data(), fft_.get());
  signalCodedBits_.fill(0);
  CJWLANa::Demodulate(signalValues_.data(), signalActual_.data(), signalIdeal_.data(), kNumData,
                      signalCodedBits_.data(), kSignalCodedBits, WLANA_MOD_BPSK);
  CJWLANa::Deinterleave(signalCodedBits_.data(), kSignalCodedBits, signalDeinterleaved_.data(),
                        kSignalCodedBits, WLANA_RATE_6MBPS);
  CJWLANa::DecodeRate1_2(signalDeinterleaved_.data(), kSignalCodedBits, signalBits_.data(),
                         kSignalBits);
  int rateCode = 0;
  if (!CJWLANa::InterpretSignalBits(signalBits_.data(), rateCode, dataLengthBits)) return false;
  bitRate_ = rateCode;
  return dataLengthBits > 0;
}

void CJWLANaRcvr::MeasureEVM(int numSymbols) {
  float* maxEVM = maxEVM_.GetData();
  float* minEVM = minEVM_.GetData();
  float* avgEVM = avgEVM_.GetData();
  std::fill_n(maxEVM, kNumData, 0.0f);
  std::fill_n(minEVM, kNumData, 1.0e6f);
  std::array<double, kNumData> sum{};
  double idealPower = 0.0;
  double errorPower = 0.0;
  const CJComplex* ideal = ideal_.GetData();
  const CJComplex* error = error_.GetData();
  for (int i = 0; i < numSymbols; ++i) {
    for (int k = 0; k < kNumData; ++k) {
      const int index = kNumData * i + k;
      const float e = error[index].MagSqr();
      maxEVM[k] = std::max(maxEVM[k], e);
      minEVM[k] = std::min(minEVM[k], e);
      sum[static_cast<std::size_t>(k)] += e;
      idealPower += ideal[index].MagSqr();
      errorPower += e;
    }
  }
  for (int k = 0; k < kNumData; ++k) {
    maxEVM[k] = 100.0f * std::sqrt(maxEVM[k]);
    minEVM[k] = 100.0f * std::sqrt(minEVM[k]);
    avgEVM[k] =
        static_cast<float>(100.0 * std::sqrt(sum[static_cast<std::size_t>(k)] / numSymbols));
  }
  averageEVM_ = static_cast<float>(100.0 * std::sqrt(errorPower / (kNumData * numSymbols)));
  // A frame without error has an infinite Es/No; a frame without signal keeps 0.
  if (idealPower > 0.0) {
    esNodB_ = errorPower > 0.0 ? static_cast<float>(10.0 * std::log10(idealPower / errorPower))
                               : std::numeric_limits<float>::infinity();
  }
}

void CJWLANaRcvr::DecodeUserBits(int numSymbols, const WLANaRateParams& params) {
  const int cbps = params.codedBitsPerSymbol;
  const int numCodedBits = numSymbols * cbps;
  deinterleavedBits_.resize(static_cast<std::size_t>(numCodedBits));
  userBits_.resize(static_cast<std::size_t>(numSymbols * params.dataBitsPerSymbol));
  for (int i = 0; i < numSymbols; ++i) {
    CJWLANa::Deinterleave(codedBits_.data() + cbps * i, cbps, deinterleavedBits_.data() + cbps * i,
                          cbps, bitRate_);
  }
  // The transmitter's encoder runs on across symbol boundaries, so the whole field is decoded in
  // one run: restarting at every symbol would garble each symbol after the first.
  CJWLANa::DecodeRate1_2(deinterleavedBits_.data(), numCodedBits, userBits_.data(),
                         static_cast<int>(userBits_.size()));
}

void CJWLANaRcvr::ComputeFrameEq(const CJComplex* ideal, const CJComplex* actual, int numValues,
                                 CJComplex* equalizer) {
  try {
    if (ideal == nullptr || actual == nullptr) throw CJError("Null pointer to input data.");
    if (equalizer == nullptr) throw CJError("Null pointer to output equalization data.");
    std::fill_n(equalizer, kNumData, CJComplex(1.0f, 0.0f));
    if (numValues < kNumData) return;
    const int numSymbols = numValues / kNumData;
    for (const float step : kEqualizerSteps) {
      const CJComplex alpha(step, 0.0f);
      for (int j = 0; j < numSymbols; ++j) {
        for (int k = 0; k < kNumData; ++k) {
          const CJComplex& a = actual[kNumData * j + k];
          // Division by a zero value gives 0 (CJComplex), so a dead subcarrier leaves W alone.
          equalizer[k] += alpha * ((ideal[kNumData * j + k] - a * equalizer[k]) / a);
        }
      }
    }
  }
  CJ_RETHROW_WITH("CJWLANaRcvr::ComputeFrameEq")
}

void CJWLANaRcvr::ApplyEq(const CJComplex* equalizer, const CJComplex* input, CJComplex* output,
                          int numValues) {
  try {
    if (input == nullptr) throw CJError("Null pointer to input symbols.");
    if (numValues <= 0) throw CJError("Invalid number of input symbols.");
    if (equalizer == nullptr) throw CJError("Null pointer to equalization.");
    if (numValues % kNumData != 0)
      throw CJError("The number of input symbols does not represent whole OFDM symbols.");
    if (output == nullptr) throw CJError("Null pointer to output symbols.");
    for (int i = 0; i < numValues; ++i) output[i] = input[i] * equalizer[i % kNumData];
  }
  CJ_RETHROW_WITH("CJWLANaRcvr::ApplyEq")
}
