/*
 * Finds one burst by comparing a smoothed magnitude with running means a factor of ten away, and
 * hands that stretch to the output with its time origin moved to match. Compute checks the input,
 * smooths the level, then searches forward for the rise, forward again for the end, and backward
 * from the end for the start. The searches read smoothed_, so SmoothMagnitude has to run before
 * them.
 */
#include "demod/singlecarrier/CJPSKFindFrame.h"

#include <algorithm>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"

namespace {

// A burst stands this many times above the quiet level; its end falls this many times below the
// burst level.
constexpr float kLevelFactor = 10.0f;

}  // namespace

CJPSKFindFrame::CJPSKFindFrame() = default;
CJPSKFindFrame::~CJPSKFindFrame() = default;

void CJPSKFindFrame::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    const int n = input_->GetNumPoints();
    if (n < 1) throw CJError("Invalid number of points for input data.");
    const double sampleRateHz = input_->GetSampleRate();
    if (sampleRateHz <= 0.0) throw CJError("Invalid sample rate for input data.");
    if (movingAverageLength_ < 1) throw CJError("Invalid number of samples for moving average.");

    startFound_ = false;
    endFound_ = false;
    start_ = 0;
    end_ = 0;
    durationSec_ = 0.0;
    if (!output_) output_ = std::make_unique<CJCArrayTD>();
    output_->Clear();
    // Both vectors are resized together, so the size of one speaks for both. After a longer block
    // the entries from n on are stale, which is why the forward searches take n.
    if (magnitude_.size() < static_cast<std::size_t>(n)) {
      magnitude_.resize(n);
      smoothed_.resize(n);
    }
    CJArrayMath::Magnitude(input_->GetData(), magnitude_.data(), n);
    const int window =
        movingAverageLength_ % 2 == 0 ? movingAverageLength_ + 1 : movingAverageLength_;
    SmoothMagnitude(n, window / 2);

    const int rise = FindRise(n);
    if (rise < 0) return;
    startFound_ = true;
    start_ = rise;
    const int end = FindEnd(rise, n);
    if (end < 0) return;
    endFound_ = true;
    end_ = end;
    // The rise was only provisional: the level had to pass ten times the quiet mean first. The
    // backward walk moves the start to the quiet point before it, or keeps the rise when it meets
    // none.
    start_ = FindStartBefore(end, rise);

    start_ = std::max(start_, 0);
    end_ = std::min(end_, n - 1);
    const int count = end_ - start_ + 1;
    output_->Set(input_->GetData() + start_, count, sampleRateHz,
                 input_->GetTimeOrigin() + start_ / sampleRateHz);
    output_->SetCenterFreq(input_->GetCenterFreq());
    output_->SetBandwidth(input_->GetBandwidth());
    durationSec_ = count / sampleRateHz;
  }
  CJ_RETHROW_WITH("CJPSKFindFrame::Compute")
}

void CJPSKFindFrame::SmoothMagnitude(int n, int halfWindow) {
  // A running sum in double precision: windows of any length, clipped at both ends.
  double sum = 0.0;
  int lo = 0;
  int hi = -1;
  for (int i = 0; i < n; ++i) {
    // With a half window of 5, point 0 averages points 0 to 5 and divides by 6, not 11, so the
    // edges are not pulled down.
    const int wantLo = std::max(0, i - halfWindow);
    const int wantHi = std::min(n - 1, i + halfWindow);
    while (hi < wantHi) sum += magnitude_[++hi];
    while (lo < wantLo) sum -= magnitude_[lo++];
    smoothed_[i] = static_cast<float>(sum / (hi - lo + 1));
  }
}

int CJPSKFindFrame::FindRise(int n) const {
  int p = 0;
  while (p < n) {
    double sum = smoothed_[p];
    int count = 1;
    double upper = kLevelFactor * sum;
    double lower = sum / kLevelFactor;
    int restart = -1;
    // The first value enters the reference twice: as its start and again at i = p.
    for (int i = p; i < n; ++i) {
      if (smoothed_[i] > upper) return i;
      if (smoothed_[i] < lower) {
        // A drop below a tenth of the reference means the search began on something loud, so the
        // mean starts afresh behind the drop. The new p is beyond the old one, which ends the
        // outer loop at n at the latest.
        restart = i + 1;
        break;
      }
      sum += smoothed_[i];
      ++count;
      upper = kLevelFactor * sum / count;
      lower = sum / (kLevelFactor * count);
    }
    if (restart < 0) return -1;
    p = restart;
  }
  return -1;
}

int CJPSKFindFrame::FindEnd(int start, int n) const {
  double sum = smoothed_[start];
  int count = 1;
  double lower = sum / kLevelFactor;
  for (int i = start + 1; i < n; ++i) {
    if (smoothed_[i] < lower) return i;
    sum += smoothed_[i];
    ++count;
    lower = sum / (kLevelFactor * count);
  }
  return -1;
}

int CJPSKFindFrame::FindStartBefore(int end, int fallback) const {
  double sum = smoothed_[end];
  int count = 1;
  double lower = sum / kLevelFactor;
  // Going back over levels 0.05 (the end), 1, 1, 1, the mean is 0.7625, so a next level of 0.05
  // lies below 0.076 and is the start. Index 0 is not tested.
  for (int j = end - 1; j >= 1; --j) {
    if (smoothed_[j] < lower) return j;
    sum += smoothed_[j];
    ++count;
    lower = sum / (kLevelFactor * count);
  }
  return fallback;
}
