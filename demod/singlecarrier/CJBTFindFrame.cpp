#include "demod/singlecarrier/CJBTFindFrame.h"

#include <algorithm>
#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/CJWorkCheckpoint.h"

namespace {

constexpr double kWindowSec = 2e-6;
// 10 dB in power, as a magnitude ratio.
constexpr double kStepRatio = 3.162;
// Relative standard deviation of the magnitude from which the envelope counts as varying.
constexpr float kVaryingEnvelope = 0.2F;
// Points of the envelope's windows between two passes of the thread's checkpoint.
constexpr int kPointsPerPass = 1 << 16;

}  // namespace

int CJBTFindFrame::WindowPoints(double sampleRateHz) {
  const int points = static_cast<int>(std::round(sampleRateHz * kWindowSec));
  return points % 2 == 0 ? points + 1 : points;
}

void CJBTFindFrame::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    const int n = input_->GetNumPoints();
    if (n < 1) throw CJError("Invalid number of points for input data.");
    startFound_ = false;
    endFound_ = false;
    enhancedPartFound_ = false;
    startIndex_ = 0;
    endIndex_ = n - 1;
    enhancedPartIndex_ = 0;
    durationSec_ = 0.0;
    constantEnvelopeSec_ = 0.0;
    const auto size = static_cast<std::size_t>(n);
    if (magnitude_.size() < size) {
      magnitude_.resize(size);
      mean_.resize(size);
      ratio_.resize(size);
    }
    const double fs = input_->GetSampleRate();
    CJArrayMath::Magnitude(input_->GetData(), magnitude_.data(), n);
    const int window = WindowPoints(fs);
    const int half = window / 2;
    for (int i = 0; i < n; ++i) {
      // A long block's windows are taken in pieces, the thread's checkpoint between them.
      if (i % kPointsPerPass == 0) CJWorkCheckpoint::Pass();
      const int first = std::max(0, i - half);
      const int last = std::min(n - 1, i + half);
      float mean = 0.0F;
      float deviation = 0.0F;
      CJArrayMath::CalcMeanStdDev(magnitude_.data() + first, last - first + 1, &mean, &deviation);
      mean_[i] = mean;
      // A window of zeros has no envelope to vary.
      ratio_[i] = mean > 0.0F ? deviation / mean : 0.0F;
    }
    if (!FindBurst(0, n)) return;
    if (secondBurst_) {
      startFound_ = false;
      endFound_ = false;
      if (!FindBurst(endIndex_ + 1, n)) return;
    }
    FindEnhancedPart(window);
    durationSec_ = (endIndex_ - startIndex_ + 1) / fs;
    if (enhancedPartFound_) constantEnvelopeSec_ = (enhancedPartIndex_ - startIndex_) / fs;
    output_.Set(input_);
    if (startIndex_ != 0 || endIndex_ != n - 1)
      output_.RemoveData(startIndex_, n - 1 - endIndex_, true);
  }
  CJ_RETHROW_WITH("CJBTFindFrame::Compute")
}

bool CJBTFindFrame::FindBurst(int from, int n) {
  const float *m = mean_.data();
  // Rise: 10 dB above the running mean of the quiet stretch; a drop 10 dB below it starts the
  // quiet stretch anew after the drop.
  int p = from;
  while (!startFound_) {
    if (p >= n) return false;
    double sum = m[p];
    int count = 1;
    int k = p;
    for (; k < n; ++k) {
      const double runningMean = sum / count;
      if (m[k] > runningMean * kStepRatio) {
        startIndex_ = k;
        startFound_ = true;
        break;
      }
      if (m[k] < runningMean / kStepRatio) break;
      sum += m[k];
      ++count;
    }
    if (k == n) return false;
    p = k + 1;
  }
  // Fall: 10 dB below the running mean of the burst.
  double sum = m[startIndex_];
  int count = 1;
  for (int k = startIndex_ + 1; k < n; ++k) {
    if (m[k] < sum / count / kStepRatio) {
      endIndex_ = k;
      endFound_ = true;
      break;
    }
    sum += m[k];
    ++count;
  }
  if (!endFound_) return false;
  // The start seen from inside the burst: where the envelope first drops 10 dB below the running
  // mean from the end backwards.
  sum = m[endIndex_];
  count = 1;
  for (int k = endIndex_ - 1; k >= 1; --k) {
    if (m[k] < sum / count / kStepRatio) {
      startIndex_ = k;
      break;
    }
    sum += m[k];
    ++count;
  }
  return true;
}

void CJBTFindFrame::FindEnhancedPart(int window) {
  const int limit = endIndex_ - window;
  int k = startIndex_ + window;
  if (k >= limit) return;
  while (k < limit && ratio_[k] >= kVaryingEnvelope) ++k;
  for (++k; k < limit; ++k) {
    if (ratio_[k] >= kVaryingEnvelope) {
      enhancedPartFound_ = true;
      enhancedPartIndex_ = k;
      return;
    }
  }
}
