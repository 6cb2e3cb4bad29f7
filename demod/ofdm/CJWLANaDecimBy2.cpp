#include "demod/ofdm/CJWLANaDecimBy2.h"

#include <algorithm>
#include <array>

#include "core/CJError.h"

namespace {

// The low-pass passes the 802.11a channel (+-8.3 MHz) and stops what would fold into it at
// 20 MS/s.
constexpr std::array<float, 26> kHalfTaps = {
    2.686433e-05f, 0.0002269263f, -0.0003528224f, -0.0003904506f, 0.0008697963f, 0.0007072286f,
    -0.00183624f,  -0.001136055f, 0.00343425f,    0.001678607f,   -0.005916401f, -0.002320109f,
    0.009617881f,  0.003031227f,  -0.01502769f,   -0.003769274f,  0.0229726f,    0.004481767f,
    -0.03513962f,  -0.005112933f, 0.05588249f,    0.005609153f,   -0.1012678f,   -0.005926314f,
    0.3166693f,    0.5060353f};

constexpr std::array<float, CJWLANaDecimBy2::kNumTaps> MakeTaps() {
  std::array<float, CJWLANaDecimBy2::kNumTaps> taps{};
  for (std::size_t k = 0; k < kHalfTaps.size(); ++k) {
    taps[k] = kHalfTaps[k];
    taps[taps.size() - 1 - k] = kHalfTaps[k];
  }
  return taps;
}

constexpr std::array<float, CJWLANaDecimBy2::kNumTaps> kTaps = MakeTaps();

// The share of the output rate that the output's bandwidth may claim.
constexpr double kMaxBandwidthShare = 0.82;

}  // namespace

CJWLANaDecimBy2::CJWLANaDecimBy2() { filter_.SetTaps(kTaps.data(), kNumTaps); }

std::span<const float, CJWLANaDecimBy2::kNumTaps> CJWLANaDecimBy2::GetTaps() { return kTaps; }

void CJWLANaDecimBy2::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    const int n = input_->GetNumPoints();
    if (n <= 0) throw CJError("Invalid number of input points.");
    const double inputRateHz = input_->GetSampleRate();
    if (!(inputRateHz > 0.0)) throw CJError("Invalid input sample rate.");
    const double outputRateHz = inputRateHz / 2.0;
    const int numOutput = n / 2;
    if (numOutput == 0) {
      output_.Clear();
    } else {
      filter_.Apply(input_->GetData(), n, 2);
      output_.Set(filter_.GetOutputData(), numOutput, outputRateHz, input_->GetTimeOrigin());
    }
    output_.SetSampleRate(outputRateHz);
    output_.SetTimeOrigin(input_->GetTimeOrigin());
    output_.SetCenterFreq(input_->GetCenterFreq());
    output_.SetBandwidth(std::min(input_->GetBandwidth(), kMaxBandwidthShare * outputRateHz));
  }
  CJ_RETHROW_WITH("CJWLANaDecimBy2::Compute")
}
