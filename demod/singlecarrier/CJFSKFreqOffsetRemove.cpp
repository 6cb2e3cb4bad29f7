/*
 * Subtracts the block's mean frequency, or a mean weighted by duration over past blocks, from a
 * copy of the signal.
 */
#include "demod/singlecarrier/CJFSKFreqOffsetRemove.h"

#include <algorithm>

#include "core/CJArrayMath.h"
#include "core/CJError.h"

void CJFSKFreqOffsetRemove::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    const double fs = input_->GetSampleRate();
    if (fs <= 0.0) throw CJError("Invalid sample rate for input data.");
    const int n = input_->GetNumPoints();
    if (n == 0) return;
    if (averagingOn_ && averagingTimeSec_ <= 0.0) averagingOn_ = false;
    const double mean = static_cast<double>(CJArrayMath::Sum(input_->GetData(), n)) / n;
    if (!averagingOn_) {
      offsetHz_ = mean;
    } else {
      const double blockSec = n / fs;
      accumulatedTimeSec_ = std::min(accumulatedTimeSec_ + blockSec, averagingTimeSec_);
      const double a = accumulatedTimeSec_;
      // With blocks of 0.4 ms and an averaging time of 1 ms, the first block weighs 1, the second
      // 0.4 / 0.8 = 0.5 and later ones 0.4 / 1.0, the old offset keeping the remaining 0.6.
      offsetHz_ = blockSec >= averagingTimeSec_
                      ? mean
                      : mean * blockSec / a + offsetHz_ * (a - blockSec) / a;
    }
    output_.Set(input_);
    CJArrayMath::ArrayScalarAdd(output_.GetData(), static_cast<float>(-offsetHz_), n);
  }
  CJ_RETHROW_WITH("CJFSKFreqOffsetRemove::Compute")
}
