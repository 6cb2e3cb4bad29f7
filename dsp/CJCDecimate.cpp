/*
 * Decimates complex blocks by running the samples through a chain of filter stages and storing the
 * result as a time-domain block. The raw form does the work and resets the time origin, centre
 * frequency and bandwidth; the block form calls it and then puts the block's own values back. The
 * rate has to be set before either is called.
 */
#include "dsp/CJCDecimate.h"

#include <algorithm>

#include "core/CJError.h"
#include "dsp/CJDecimate.h"

namespace {

// The stages pass 0.4 of their output rate on each side of zero frequency.
constexpr double kPassedBandwidthPerRate = 0.8;

}  // namespace

bool CJCDecimate::SetDecimationRate(int rate) { return stages_.SetRate(rate); }

void CJCDecimate::Decimate(const CJComplex* data, int count, double sampleRateHz) {
  try {
    stages_.CheckCall(data, count, sampleRateHz);
    if (!output_) output_ = std::make_unique<CJCArrayTD>();
    double rateHz = sampleRateHz;
    // rateHz goes in as the input rate and is used afterwards as the rate of the decimated
    // samples.
    const std::span<const CJComplex> result = stages_.Run(data, count, rateHz, "CJCDecimate");
    output_->Set(result.data(), static_cast<int>(result.size()), rateHz, 0.0);
    output_->SetCenterFreq(0.0);
    output_->SetBandwidth(0.0);
  }
  CJ_RETHROW_WITH("CJCDecimate::Decimate")
}

void CJCDecimate::Decimate(const CJCArrayTD* block) {
  if (block == nullptr) throw CJError("Null pointer to input data.", "CJCDecimate::Decimate");
  // Read before decimating: the block may be this object's own output.
  const double timeOriginSec = block->GetTimeOrigin();
  const double centerFreqHz = block->GetCenterFreq();
  const double bandwidthHz = block->GetBandwidth();
  Decimate(block->GetData(), block->GetNumPoints(), block->GetSampleRate());
  output_->SetTimeOrigin(timeOriginSec);
  output_->SetCenterFreq(centerFreqHz);
  // For an output rate of 100 kHz the stages pass 80 kHz, so a bandwidth of 200 kHz becomes 80
  // kHz, while 0 (unknown) stays 0.
  output_->SetBandwidth(std::min(bandwidthHz, kPassedBandwidthPerRate * output_->GetSampleRate()));
}

int CJCDecimate::GetValidRateAbove(double ratio) { return CJDecimate::GetValidRateAbove(ratio); }

int CJCDecimate::GetValidRateBelow(double ratio) { return CJDecimate::GetValidRateBelow(ratio); }
