#include "demod/ofdm/CJWLANFindFrame.h"

#include <algorithm>
#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "demod/ofdm/WLANaTrainingSequence.h"

namespace {

// A 10 dB power step on the magnitude (about sqrt(10)).
constexpr double kEdgeRatio = 3.162;
constexpr double kSmoothingTimeSec = 2.0e-6;
constexpr float kNoPowerdBm = -200.0f;
// Below this RMS magnitude the burst counts as silent.
constexpr float kMinRMSMagnitude = 1e-10f;

// The running mean of the samples seen so far in one edge search.
class RunningMean {
 public:
  explicit RunningMean(float seed) : sum_(seed) {}
  [[nodiscard]] double Get() const { return sum_ / count_; }
  void Add(float value) {
    sum_ += value;
    ++count_;
  }

 private:
  double sum_;
  int count_ = 1;
};

}  // namespace

void CJWLANFindFrame::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    const int n = input_->GetNumPoints();
    if (n < 1) throw CJError("Invalid number of points for input data.");
    const double fs = input_->GetSampleRate();
    if (!(fs > 0.0)) throw CJError("Invalid sample rate for input data.");
    const int guard = RoundToInt(fs * std::max(guardTimeSec_, 0.0));

    startFound_ = false;
    endFound_ = false;
    startIndex_ = 0;
    endIndex_ = n - 1;
    burstDurationSec_ = 0.0;
    burstPowerdBm_ = kNoPowerdBm;

    if (static_cast<int>(magnitude_.size()) < n) {
      magnitude_.resize(static_cast<std::size_t>(n));
      smoothed_.resize(static_cast<std::size_t>(n));
    }
    CJArrayMath::Magnitude(input_->GetData(), magnitude_.data(), n);
    int window = RoundToInt(fs * kSmoothingTimeSec);
    if (window % 2 == 0) ++window;
    CJArrayMath::Smooth(magnitude_.data(), smoothed_.data(), n, window);

    int start = FindRisingEdge(n);
    if (start < 0) return;
    startFound_ = true;
    const int lastLow = FindFallingEdge(start, n);
    if (lastLow < 0) return;
    endFound_ = true;
    int end = lastLow;
    start = RefineStart(start, end);

    const float rms = CJArrayMath::CalcRMSAverage(input_->GetData() + start, end - start + 1);
    burstPowerdBm_ =
        rms >= kMinRMSMagnitude ? 20.0f * std::log10(rms) + 10.0f : kNoPowerdBm + 10.0f;
    start = std::max(start - guard, 0);
    end = std::min(end + guard, n - 1);
    CutOut(start, end, rms);
  }
  CJ_RETHROW_WITH("CJWLANFindFrame::Compute")
}

int CJWLANFindFrame::FindRisingEdge(int n) const {
  int i = 0;
  while (i < n) {
    // The seed is examined first and then added, so it counts twice in the mean.
    RunningMean mean(smoothed_[static_cast<std::size_t>(i)]);
    int restart = -1;
    for (int k = i; k < n; ++k) {
      const double s = smoothed_[static_cast<std::size_t>(k)];
      if (s > kEdgeRatio * mean.Get()) return k;
      if (s < mean.Get() / kEdgeRatio) {
        // A falling edge before any rising one: the block began inside a burst.
        restart = k + 1;
        break;
      }
      mean.Add(static_cast<float>(s));
    }
    if (restart < 0) return -1;
    i = restart;
  }
  return -1;
}

int CJWLANFindFrame::FindFallingEdge(int start, int n) const {
  RunningMean mean(smoothed_[static_cast<std::size_t>(start)]);
  for (int k = start + 1; k < n; ++k) {
    const float s = smoothed_[static_cast<std::size_t>(k)];
    if (s < mean.Get() / kEdgeRatio) return k;
    mean.Add(s);
  }
  return -1;
}

int CJWLANFindFrame::RefineStart(int start, int end) const {
  RunningMean mean(smoothed_[static_cast<std::size_t>(end)]);
  for (int k = end - 1; k >= 1; --k) {
    const float s = smoothed_[static_cast<std::size_t>(k)];
    if (s < mean.Get() / kEdgeRatio) return k;
    mean.Add(s);
  }
  return start;
}

void CJWLANFindFrame::CutOut(int start, int end, float rmsMagnitude) {
  const double fs = input_->GetSampleRate();
  const int count = end - start + 1;
  const double timeOrigin = input_->GetTimeOrigin() + start / fs;
  for (CJCArrayTD* out : {&burst_, &normalizedBurst_}) {
    out->Set(input_->GetData() + start, count, fs, timeOrigin);
    out->SetCenterFreq(input_->GetCenterFreq());
    out->SetBandwidth(input_->GetBandwidth());
  }
  // A silent burst cannot be brought to the reference level; it stays silent.
  const float scale =
      rmsMagnitude >= kMinRMSMagnitude ? WLANaTrainingSequence::kRMSAmplitude / rmsMagnitude : 0.0f;
  normalizedBurst_.Multiply(scale);
  startIndex_ = start;
  endIndex_ = end;
  burstDurationSec_ = count / fs;
}
