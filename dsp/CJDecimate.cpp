/*
 * Decimates real blocks through the cascade in stages_ and keeps the result in data_. A rate has
 * to be set before the first block. The static functions turn a wanted ratio into a rate the
 * cascade accepts.
 */
#include "dsp/CJDecimate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/CJError.h"
#include "core/CJFArrayTD.h"

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

}  // namespace

bool CJDecimate::SetDecimationRate(int rate) { return stages_.SetRate(rate); }

void CJDecimate::Decimate(const float* data, int count, double sampleRateHz) {
  try {
    stages_.CheckCall(data, count, sampleRateHz);
    double rateHz = sampleRateHz;
    const std::span<const float> result = stages_.Run(data, count, rateHz, "CJDecimate");
    // At rate 1 the result is the input, which may be this object's own data.
    const std::less<const float*> before;
    // Assigning a vector from its own range is undefined, so a result inside data_ is moved down
    // by a forward copy and the tail cut off. std::less orders unrelated pointers, which a plain <
    // need not do.
    if (!data_.empty() && !before(result.data(), data_.data()) &&
        before(result.data(), data_.data() + data_.size())) {
      std::copy(result.begin(), result.end(), data_.begin());
      data_.resize(result.size());
    } else {
      data_.assign(result.begin(), result.end());
    }
    sampleRateHz_ = rateHz;
  }
  CJ_RETHROW_WITH("CJDecimate::Decimate")
}

void CJDecimate::Decimate(const CJFArrayTD* block) {
  if (block == nullptr) throw CJError("Null pointer to input data.", "CJDecimate::Decimate");
  Decimate(block->GetData(), block->GetNumPoints(), block->GetSampleRate());
}

int CJDecimate::GetValidRateAbove(double ratio) {
  if (!(ratio > 1.0)) return 1;
  // A ratio of 10.2 rounds up to 11, and the next valid rate is 12.
  const int rate =
      ratio > kMaxInt
          ? 0
          : RateFactors::SmallestValidRateFrom(static_cast<long long>(std::ceil(ratio)));
  return rate > 0 ? rate : RateFactors::LargestValidRateUpTo(kMaxInt);
}

int CJDecimate::GetValidRateBelow(double ratio) {
  if (!(ratio > 1.0)) return 1;
  // The limit is applied before the cast, which is undefined for a double beyond the range of long
  // long.
  return RateFactors::LargestValidRateUpTo(
      ratio >= kMaxInt ? kMaxInt : static_cast<long long>(std::floor(ratio)));
}

bool CJDecimate::GetRateFactors(int rate, int* twos, int* threes, int* fives, int* sevens) {
  RateFactors factors;
  const bool valid = factors.Split(rate);
  *twos = factors.twos;
  *threes = factors.threes;
  *fives = factors.fives;
  *sevens = factors.sevens;
  return valid;
}
