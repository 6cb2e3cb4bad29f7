/*
 * Trims the weak samples before and after a burst. Compute smooths the power, takes a rough span
 * from the points that reach the block's mean, derives a threshold from the mean over that span,
 * and moves both edges to where the power crosses it.
 */
#include "demod/singlecarrier/CJRemoveLowSignal.h"

#include "core/CJArrayMath.h"
#include "core/CJError.h"

namespace {

constexpr int kPowerSmoothingPoints = 21;
// 6 dB below the mean power of the burst.
constexpr double kThresholdFactor = 0.25;

}  // namespace

void CJRemoveLowSignal::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    const int n = input_->GetNumPoints();
    if (n < 1) throw CJError("Invalid number of points for input data.");
    startTrimmed_ = false;
    endTrimmed_ = false;
    startIndex_ = 0;
    endIndex_ = n - 1;
    if (power_.size() < static_cast<std::size_t>(n)) power_.resize(static_cast<std::size_t>(n));
    float *p = power_.data();
    CJArrayMath::MagSqr(input_->GetData(), p, n);
    CJArrayMath::Smooth(p, n, kPowerSmoothingPoints);
    const double total = CJArrayMath::Sum(p, n);
    if (total <= 0.0) {
      // Nothing to measure a burst against: the stages after this one get the
      // block as it is.
      output_.Set(input_);
      return;
    }
    const double mean = total / n;
    int a = 0;
    while (a < n && p[a] < mean) ++a;
    // Without a usable crossing the rough span falls back to the edge of the block, here and for b
    // below.
    if (a == n) a = 0;
    int b = n - 1;
    while (b >= 0 && p[b] < mean) --b;
    if (b <= 0) b = n - 1;
    double spanSum = 0.0;
    for (int i = a; i <= b; ++i) spanSum += p[i];
    // A span with mean power 2.0 gives a threshold of 0.5. Using the span rather than the whole
    // block keeps long silence from lowering it.
    const double threshold = kThresholdFactor * spanSum / (b - a + 1);

    int i = a;
    while (i < n - 1 && p[i] < threshold) ++i;
    // Walks outward from inside the burst, so the edge kept is the first point no longer above the
    // threshold, or the block's own edge.
    if (p[i] > threshold) {
      while (i > 0 && p[i] > threshold) --i;
    }
    int j = b;
    while (j > 0 && p[j] < threshold) --j;
    if (p[j] > threshold) {
      while (j < n - 1 && p[j] > threshold) ++j;
    }
    startIndex_ = i;
    endIndex_ = j;
    startTrimmed_ = startIndex_ != 0;
    endTrimmed_ = endIndex_ != n - 1;
    output_.Set(input_);
    if (startTrimmed_ || endTrimmed_) {
      // The arguments are counts, not indices: with n = 1000 and a span of 100 to 899, 100 samples
      // go at each side.
      output_.RemoveData(startTrimmed_ ? startIndex_ : 0, endTrimmed_ ? n - 1 - endIndex_ : 0,
                         true);
    }
  }
  CJ_RETHROW_WITH("CJRemoveLowSignal::Compute")
}
