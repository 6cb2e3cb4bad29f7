#include "demod/ofdm/WLANaTrainingSequence.h"

#include "demod/ofdm/CJWLANa.h"
#include "dsp/CJFFT.h"

double WLANaTrainingSequence::GetSampleRate() const { return CJWLANa::kSampleRateHz; }

void WLANaTrainingSequence::Build(std::span<const CJComplex, kNumSubcarriers> subcarriers,
                                  int firstIndex) {
  constexpr int n = CJWLANa::kFFTSize;
  constexpr int half = kNumSubcarriers / 2;
  freq_.fill(CJComplex());
  for (int k = -half; k <= half; ++k)
    freq_[static_cast<std::size_t>((k + n) % n)] = subcarriers[k + half];
  CJFFT fft;
  fft.Compute(freq_.data(), n, CJFFT::Type::Inverse);
  const CJComplex* t = fft.GetOutputData();
  for (int i = 0; i < kLength - 1; ++i)
    time_[static_cast<std::size_t>(i)] = t[(i + firstIndex) % n];
  time_[kLength - 1] = t[0];
  computed_ = true;
}
