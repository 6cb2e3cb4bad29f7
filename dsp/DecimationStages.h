#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/CJError.h"
#include "dsp/FilterTables.h"
#include "dsp/RateFactors.h"

// The cascade under CJDecimate (Fir = CJFIR, T = float) and CJCDecimate (Fir = CJCFIR, T =
// CJComplex): one low-pass stage with decimation per prime factor of the rate, largest factor
// first, each with the built-in table of its factor. Every stage filters only its output points;
// stage filters and their buffers live as long as the rate, so blocks of one length cost no
// allocation.
template <typename Fir, typename T>
class DecimationStages {
 public:
  // Stores rate and builds its stages when it has no prime factors but 2, 3, 5 and 7; otherwise
  // returns false and keeps the previous rate. The rate held already keeps its stages, so that a
  // caller may set the rate for every block without allocating.
  bool SetRate(int rate) {
    if (rate_ != 0 && rate == rate_) return true;
    RateFactors factors;
    if (!factors.Split(rate)) return false;
    factors_ = factors.LargestFirst();
    filters_.clear();
    for (const int factor : factors_) {
      const std::span<const float> taps = DecimationStageTaps(factor);
      filters_.emplace_back().SetTaps(taps.data(), static_cast<int>(taps.size()));
    }
    rate_ = rate;
    return true;
  }

  // The checks of a decimating call, in order: "Null pointer to input data.", "Invalid number of
  // input points." (count < 1), "Invalid input sample rate.", "Coding error: Call
  // SetDecimationRate() first.", "Invalid number of input points." (fewer points than the rate).
  void CheckCall(const void* data, int count, double sampleRateHz) const {
    if (data == nullptr) throw CJError("Null pointer to input data.");
    if (count < 1) throw CJError("Invalid number of input points.");
    if (!(sampleRateHz > 0.0)) throw CJError("Invalid input sample rate.");
    if (rate_ == 0) throw CJError("Coding error: Call SetDecimationRate() first.");
    if (count < rate_) throw CJError("Invalid number of input points.");
  }

  // Runs every stage over count >= rate points of data (checked by CheckCall) and scales
  // sampleRateHz along. The result lies in the last stage's buffer, or is data itself for rate 1.
  // A stage's error leaves with "<className>::DecimateBy<F>" on its trail.
  std::span<const T> Run(const T* data, int count, double& sampleRateHz, const char* className) {
    std::span<const T> block(data, static_cast<std::size_t>(count));
    for (std::size_t s = 0; s < filters_.size(); ++s) {
      const int factor = factors_[s];
      try {
        // A stage shorter than its table still decimates: the circular filter wraps round the
        // block.
        filters_[s].Apply(block.data(), static_cast<int>(block.size()), factor);
        block = {filters_[s].GetOutputData(),
                 static_cast<std::size_t>(filters_[s].GetNumOutputPoints())};
        sampleRateHz = factor == 2 ? sampleRateHz * 0.5 : sampleRateHz / factor;
      }
      CJ_RETHROW_WITH(std::string(className) + "::DecimateBy" + std::to_string(factor))
    }
    return block;
  }

 private:
  int rate_ = 0;  // 0 until a valid rate is set
  std::vector<int> factors_;
  std::vector<Fir> filters_;
};
