/*
 * Estimates a carrier frequency as the middle of the band that holds the requested share of the
 * power in an averaged spectrum. ComputeAvgSpectrum fills average_ and the frequency axis, and
 * EstimateCenterFreq then finds the band edges with running sums from both ends. Called alone,
 * EstimateCenterFreq needs an earlier ComputeAvgSpectrum and a block still set, whose centre
 * frequency it adds. The window, transform and buffers are kept between calls.
 */
#include "demod/singlecarrier/CJSpectralCarrierEstimation.h"

#include <algorithm>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "dsp/CJDSPWindow.h"
#include "dsp/CJFFT.h"

namespace {

// The window and the RBW conversions must share this shape, or the reported RBW would not be the
// window's.
constexpr int kGaussianShape = DSP_WINDOW_GAUSSIAN_100;
constexpr int kAutoAverages = 100;
constexpr double kAutoRBWDivisor = 400.0;
constexpr int kZeroPadding = 4;

}  // namespace

// Defined here because the unique_ptr members need the complete CJDSPWindow and CJFFT, which the
// header only declares.
CJSpectralCarrierEstimation::CJSpectralCarrierEstimation() = default;
CJSpectralCarrierEstimation::~CJSpectralCarrierEstimation() = default;

void CJSpectralCarrierEstimation::CheckInput() const {
  if (input_ == nullptr || input_->GetData() == nullptr)
    throw CJError("Null pointer to input data.");
  if (input_->GetNumPoints() <= 0) throw CJError("Invalid number of input points.");
  if (input_->GetSampleRate() <= 0.0) throw CJError("Invalid sample rate.");
}

void CJSpectralCarrierEstimation::Compute() {
  try {
    // Cleared first, so a call that throws leaves zeros instead of an earlier block's results.
    occupiedBandwidthHz_ = 0.0;
    centerOffsetHz_ = 0.0;
    carrierFreqHz_ = 0.0;
    CheckInput();
    ComputeAvgSpectrum();
    EstimateCenterFreq();
  }
  CJ_RETHROW_WITH("CJSpectralCarrierEstimation::Compute")
}

void CJSpectralCarrierEstimation::MakeWindow(int numPoints) {
  try {
    if (numPoints <= 0) throw CJError("Invalid number of points for the window function.");
    if (!window_) {
      window_ = std::make_unique<CJDSPWindow>();
      window_->SetShape(kGaussianShape);
    }
    window_->SetNumPoints(numPoints);
    window_->Make();
  }
  CJ_RETHROW_WITH("CJSpectralCarrierEstimation::MakeWindow")
}

void CJSpectralCarrierEstimation::ComputeAvgSpectrum() {
  try {
    CheckInput();
    if (!fft_) fft_ = std::make_unique<CJFFT>();
    const int n = input_->GetNumPoints();
    const double fs = input_->GetSampleRate();
    if (autoRBW_) {
      rbwHz_ = fs / kAutoRBWDivisor;
    } else if (rbwHz_ <= 0.0) {
      throw CJError("Invalid resolution bandwidth.");
    }
    int length = CJDSPWindow::CalcNumPointsFromRBW(fs, rbwHz_, kGaussianShape);
    if (length <= 3) {
      length = 4;
      rbwHz_ = CJDSPWindow::CalcRBWFromNumPoints(fs, length, kGaussianShape);
    }
    // Applied after the minimum of 4 because no segment may outrun the block: 3 samples give
    // length 3.
    if (n < length) {
      length = n;
      rbwHz_ = CJDSPWindow::CalcRBWFromNumPoints(fs, length, kGaussianShape);
    }
    actualRBWHz_ = CJDSPWindow::CalcRBWFromNumPoints(fs, length, kGaussianShape);
    const int m = kZeroPadding * CJFFT::NextPowerOf2(length);
    fftLength_ = m;
    freqStepHz_ = fs / m;
    // Bin 0 lies one step above -fs/2, so the last bin falls on +fs/2: fs = 1600 and m = 16 run
    // from -700 to 800.
    startFreqHz_ = freqStepHz_ - fs / 2.0;
    stopFreqHz_ = fs / 2.0;
    int averages = autoAverages_ ? kAutoAverages : std::max(1, numAverages_);
    int hop = (n - length) / averages;
    // With n = 1000, length = 950 and 100 averages the hop is 0, so 51 segments start at samples 0
    // to 50 instead.
    if (hop <= 0) {
      averages = n - length + 1;
      hop = 1;
    }
    numAverages_ = averages;
    const auto size = static_cast<std::size_t>(m);
    if (average_.size() != size) {
      power_.assign(size, 0.0F);
      average_.assign(size, 0.0F);
      segment_.assign(size, CJComplex{});
    }
    MakeWindow(length);
    std::vector<double> sum(size, 0.0);
    for (int k = 0; k < averages; ++k) {
      std::copy_n(input_->GetData() + static_cast<std::size_t>(k) * hop, length, segment_.begin());
      window_->Apply(segment_.data(), length);
      // The in-place transform left the previous segment's spectrum here, so the padding is zeroed
      // on each pass.
      std::fill(segment_.begin() + length, segment_.end(), CJComplex{});
      fft_->ComputeInPlace(segment_.data(), m, CJFFT::Type::Forward);
      CJFFT::PutInAscendingOrder(segment_.data(), m);
      CJArrayMath::MagSqr(segment_.data(), power_.data(), m);
      for (std::size_t i = 0; i < size; ++i) sum[i] += power_[i];
    }
    for (std::size_t i = 0; i < size; ++i) {
      average_[i] = static_cast<float>(sum[i] / (static_cast<double>(kAutoAverages) * averages));
    }
  }
  CJ_RETHROW_WITH("CJSpectralCarrierEstimation::ComputeAvgSpectrum")
}

void CJSpectralCarrierEstimation::EstimateCenterFreq() {
  try {
    const int m = static_cast<int>(average_.size());
    if (m == 0 || input_ == nullptr) throw CJError("Null pointer to input data.");
    forwardSum_.resize(average_.size());
    backwardSum_.resize(average_.size());
    float running = 0.0F;
    for (int i = 0; i < m; ++i) forwardSum_[i] = running += average_[i];
    running = 0.0F;
    for (int i = m - 1; i >= 0; --i) backwardSum_[i] = running += average_[i];
    const float total = forwardSum_[m - 1];
    // Half of the excluded power for each side: at 98 %, 2 * total / 200 is 1 % of the total.
    const float outside = (100.0F - powerPercentage_) * total / 200.0F;
    int j = 0;
    while (j < m - 1 && forwardSum_[j] < outside) ++j;
    // The sum before j is below outside and the one at j is not, so the divisor is positive: sums
    // of 0.5 at bin 9 and 1.5 at bin 10 with outside = 1 give 9.5. An all-zero spectrum stops at j
    // = 0 and skips the division.
    const double lo = j == 0 ? 0.0
                             : (j - 1) + static_cast<double>(outside - forwardSum_[j - 1]) /
                                             (forwardSum_[j] - forwardSum_[j - 1]);
    int idx = m - 1;
    while (idx > 0 && backwardSum_[idx] < outside) --idx;
    // The backward sums fall as the bin rises, so both differences are negative or zero and the
    // edge lies from idx up towards idx + 1.
    const double hi = idx < m - 1 ? idx + static_cast<double>(outside - backwardSum_[idx]) /
                                              (backwardSum_[idx + 1] - backwardSum_[idx])
                                  : m - 1;
    occupiedBandwidthHz_ = (hi - lo) * freqStepHz_;
    centerOffsetHz_ = (hi + lo) / 2.0 * freqStepHz_ + startFreqHz_;
    carrierFreqHz_ = centerOffsetHz_ + input_->GetCenterFreq();
  }
  CJ_RETHROW_WITH("CJSpectralCarrierEstimation::EstimateCenterFreq")
}
