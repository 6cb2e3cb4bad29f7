#include "dsp/CJCInterpolate.h"

#include <limits>
#include <span>
#include <string>

#include "core/CJError.h"
#include "dsp/FilterTables.h"
#include "dsp/RateFactors.h"

namespace {

constexpr char kInterpolateFilterContext[] = "FirCore::ApplyZeroFilled";

}  // namespace

bool CJCInterpolate::SetInterpolationRate(int rate) {
  // The same rate keeps its stages, with their tables and buffers.
  if (rate == rate_ && rate_ != 0) return true;
  RateFactors factors;
  if (!factors.Split(rate)) return false;
  std::vector<Stage> stages;
  for (const int factor : factors.SmallestFirst()) {
    const std::span<const float> table = InterpolationStageTaps(factor);
    // A power-of-two gain multiplies exactly, so (x F) h and x (F h) round alike: a later stage of
    // such a factor takes its gain in its taps and filters the stage before it where it lies. The
    // first stage copies its input with the gain, which also keeps it apart from the output.
    const bool gainInTaps = !stages.empty() && (factor & (factor - 1)) == 0;
    std::vector<float> taps(table.begin(), table.end());
    if (gainInTaps) {
      for (float& tap : taps) tap *= static_cast<float>(factor);
    }
    stages.push_back({factor, gainInTaps, {}, {}});
    stages.back().filter.SetTaps(taps.data(), static_cast<int>(taps.size()));
  }
  stages_ = std::move(stages);
  rate_ = rate;
  return true;
}

void CJCInterpolate::Compute(const CJComplex* data, int count, double sampleRateHz) {
  try {
    if (data == nullptr) throw CJError("Null pointer to input data.");
    if (count < 1 || static_cast<long long>(count) * rate_ > std::numeric_limits<int>::max()) {
      throw CJError("Invalid number of input points.");
    }
    if (!(sampleRateHz > 0.0)) throw CJError("Invalid input sample rate.");
    if (rate_ == 0) throw CJError("Coding error: Call SetInterpolationRate() first.");
    if (!output_) output_ = std::make_unique<CJCArrayTD>();

    std::span<const CJComplex> block(data, static_cast<std::size_t>(count));
    double rateHz = sampleRateHz;
    for (Stage& stage : stages_) {
      try {
        const std::size_t factor = static_cast<std::size_t>(stage.factor);
        // Gain F on the kept samples: the unit-sum table then restores the input amplitude.
        const CJComplex* in = block.data();
        if (!stage.gainInTaps) {
          const auto gain = static_cast<float>(stage.factor);
          stage.scaled.resize(block.size());
          for (std::size_t i = 0; i < block.size(); ++i) {
            stage.scaled[i] = {block[i].re * gain, block[i].im * gain};
          }
          in = stage.scaled.data();
        }
        const int numIn = static_cast<int>(block.size());
        // The last stage writes straight into the output; the others into their own buffers.
        if (&stage == &stages_.back()) {
          const int numOut = numIn * stage.factor;
          CJComplex* out = output_->SetSizeForOverwrite(numOut);
          stage.filter.ApplyZeroFilled(in, numIn, stage.factor, out, kInterpolateFilterContext);
          block = {out, static_cast<std::size_t>(numOut)};
        } else {
          stage.filter.ApplyZeroFilled(in, numIn, stage.factor, kInterpolateFilterContext);
          block = {stage.filter.GetOutputData(), block.size() * factor};
        }
        rateHz *= stage.factor;
      }
      CJ_RETHROW_WITH("CJCInterpolate::InterpolateBy" + std::to_string(stage.factor))
    }
    if (stages_.empty()) {
      output_->Set(block.data(), count, rateHz, 0.0);
    } else {
      output_->SetIsComplex(true);
      output_->SetSampleRate(rateHz);
      output_->SetTimeOrigin(0.0);
    }
    output_->SetCenterFreq(0.0);
    output_->SetBandwidth(0.0);
  }
  CJ_RETHROW_WITH("CJCInterpolate::Compute")
}

void CJCInterpolate::Compute(const CJCArrayTD* block) {
  if (block == nullptr) throw CJError("Null pointer to input data.", "CJCInterpolate::Compute");
  // Read before interpolating: the block may be this object's own output.
  const double timeOriginSec = block->GetTimeOrigin();
  const double centerFreqHz = block->GetCenterFreq();
  const double bandwidthHz = block->GetBandwidth();
  Compute(block->GetData(), block->GetNumPoints(), block->GetSampleRate());
  output_->SetTimeOrigin(timeOriginSec);
  output_->SetCenterFreq(centerFreqHz);
  output_->SetBandwidth(bandwidthHz);
}
