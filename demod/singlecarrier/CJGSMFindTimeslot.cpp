/*
 * Finds a given number of bursts in a row by comparing the power of each sample with a threshold
 * drawn from the block's mean. FindTimeslot looks for one rising and one falling edge, and Compute
 * calls it again from behind each burst. It is all or nothing: if one burst is missing, the list
 * is emptied and found stays false.
 */
#include "demod/singlecarrier/CJGSMFindTimeslot.h"

#include <algorithm>

#include "core/CJArrayMath.h"
#include "core/CJError.h"

namespace {

// About 5 dB below the block's mean power.
constexpr double kThresholdDivisor = 3.162;
// Samples in a row that make an edge.
constexpr int kEdgeRun = 3;

}  // namespace

// The start is the last sample not above the threshold before three in a row that are; the end is
// the third low sample in a row. With samples 10 to 149 high and the rest low, the burst runs from
// 9 to 152. One or two stray samples do not make an edge.
std::optional<CJGSMFindTimeslot::Burst> CJGSMFindTimeslot::FindTimeslot(
    std::span<const float> power, int from, int last, float threshold) {
  try {
    if (power.data() == nullptr) throw CJError("Null pointer to input data.");
    const int end = std::min(last, static_cast<int>(power.size()) - 1);
    Burst burst;
    int run = 0;
    int k = from;
    for (; k <= end && run < kEdgeRun; ++k) {
      if (power[k] > threshold) {
        ++run;
      } else {
        run = 0;
        burst.start = k;
      }
    }
    if (run < kEdgeRun) return std::nullopt;
    run = 0;
    for (; k <= end && run < kEdgeRun; ++k) {
      if (power[k] < threshold) {
        burst.end = k;
        ++run;
      } else {
        run = 0;
      }
    }
    if (run < kEdgeRun) return std::nullopt;
    return burst;
  }
  CJ_RETHROW_WITH("CJGSMFindTimeslot::FindTimeslot")
}

void CJGSMFindTimeslot::Compute() {
  try {
    found_ = false;
    startIndex_ = 0;
    endIndex_ = 0;
    durationSec_ = 0.0;
    strongest_ = Burst{};
    bursts_.clear();
    if (input_ == nullptr || input_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    const int n = input_->GetNumPoints();
    if (n < 1) throw CJError("Invalid number of samples for input data.");
    const double fs = input_->GetSampleRate();
    if (fs <= 0.0) throw CJError("Invalid sample rate for input data.");
    if (numTimeslots_ < 1) numTimeslots_ = 1;
    if (power_.size() < static_cast<std::size_t>(n)) power_.resize(static_cast<std::size_t>(n));
    // Limited to n, since power_ may be longer from an earlier block.
    const std::span<const float> p(power_.data(), static_cast<std::size_t>(n));
    CJArrayMath::MagSqr(input_->GetData(), power_.data(), n);
    const auto threshold =
        static_cast<float>(CJArrayMath::Sum(power_.data(), n) / n / kThresholdDivisor);

    int from = 0;
    // Below any mean power, so the first burst is taken; on a tie the earlier one stays.
    double strongestPower = -1.0;
    for (int i = 0; i < numTimeslots_; ++i) {
      const std::optional<Burst> burst = FindTimeslot(p, from, n - 1, threshold);
      if (!burst) {
        strongest_ = Burst{};
        bursts_.clear();
        return;
      }
      bursts_.push_back(*burst);
      if (i == 0) startIndex_ = burst->start;
      if (i == numTimeslots_ - 1) endIndex_ = burst->end;
      // The search goes on in the quiet stretch behind the falling edge.
      from = burst->end + 1;
      const int count = burst->end - burst->start + 1;
      const double meanPower = CJArrayMath::Sum(power_.data() + burst->start, count) / count;
      if (meanPower > strongestPower) {
        strongestPower = meanPower;
        strongest_ = *burst;
      }
    }
    found_ = true;
    // Both ends count, and the gaps between bursts stay in: 9 to 152 are 144 samples.
    const int count = endIndex_ - startIndex_ + 1;
    durationSec_ = count / fs;
    output_.Set(input_->GetData() + startIndex_, count, fs,
                startIndex_ / fs + input_->GetTimeOrigin());
    output_.SetCenterFreq(input_->GetCenterFreq());
    output_.SetBandwidth(input_->GetBandwidth());
  }
  CJ_RETHROW_WITH("CJGSMFindTimeslot::Compute")
}
