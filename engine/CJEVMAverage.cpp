/*
 * Folds each block's EVM into a mean: 10 then 20 gives 0.5 * 20 + 0.5 * 10 = 15.
 */
#include "engine/CJEVMAverage.h"

#include <algorithm>

float CJEVMAverage::Add(float evmPercent) {
  count_ = std::min(std::max(count_, 0) + 1, kMaxAverages);
  if (count_ == 1) {
    average_ = evmPercent;
  } else {
    const auto n = static_cast<float>(count_);
    average_ = (1.0F / n) * evmPercent + ((n - 1.0F) / n) * average_;
  }
  return average_;
}
