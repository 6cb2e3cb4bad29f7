/*
 * Computes a spectrogram from a private copy of the input. Compute turns the resolution bandwidth
 * into an odd window length, picks the row step, sizes the inherited grid and its axes, then
 * transforms one window per row. SetParameters stores its values unchecked, so unusable ones show
 * up as errors from Compute.
 */
#include "dsp/CJAltTDSpgm.h"

#include <algorithm>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJDSPWindow.h"
#include "dsp/CJSpectrumSettings.h"

namespace {

// Gaussian, -70 dB sidelobes.
constexpr int kDefaultWindowShape = DSP_WINDOW_GAUSSIAN_70;
constexpr char kNullInput[] = "Null pointer to input data.";

}  // namespace

CJAltTDSpgm::CJAltTDSpgm() : transform_(kDefaultWindowShape) {}

CJAltTDSpgm::~CJAltTDSpgm() = default;

void CJAltTDSpgm::SetParameters(bool allTimePointsOn, int numPlotPoints, int numFreqs,
                                double startFreqHz, double stopFreqHz, double timeRangeSec,
                                double rbwHz) {
  allTimePointsOn_ = allTimePointsOn;
  numPlotPoints_ = numPlotPoints;
  numFreqs_ = numFreqs;
  startFreq_ = startFreqHz;
  stopFreq_ = stopFreqHz;
  timeRange_ = timeRangeSec;
  rbw_ = rbwHz;
}

void CJAltTDSpgm::SetDSPWindowShape(int shape) {
  try {
    transform_.SetWindowShape(shape);
  }
  CJ_RETHROW_WITH("CJAltTDSpgm::SetDSPWindowShape")
}

void CJAltTDSpgm::SetInputData(const CJCArrayTD* input) {
  try {
    if (input == nullptr) throw CJError(kNullInput);
    CopyInput(input->GetData(), input->GetNumPoints(), input->GetSampleRate(),
              input->GetTimeOrigin(), input->GetCenterFreq());
  }
  CJ_RETHROW_WITH("CJAltTDSpgm::SetInputData")
}

void CJAltTDSpgm::SetInputData(const CJComplex* data, int numPoints, double sampleRateHz,
                               double timeOriginSec, double centerFreqHz) {
  try {
    CopyInput(data, numPoints, sampleRateHz, timeOriginSec, centerFreqHz);
  }
  CJ_RETHROW_WITH("CJAltTDSpgm::SetInputData")
}

void CJAltTDSpgm::CopyInput(const CJComplex* data, int numPoints, double sampleRateHz,
                            double timeOriginSec, double centerFreqHz) {
  if (data == nullptr) throw CJError(kNullInput);
  if (numPoints < 1) throw CJError("Invalid number of input points.");
  // Written as a negated comparison so that a NaN rate is refused as well.
  if (!(sampleRateHz > 0.0)) throw CJError("Invalid input sample rate.");
  // The checks above leave the previous copy usable. From here on the buffer is being replaced, so
  // the count is 0 until the copy is complete, and a failed Reserve makes Compute report missing
  // input.
  numInputPoints_ = 0;
  CJArrayMath::CopyArray(data, input_.Reserve(numPoints), numPoints);
  numInputPoints_ = numPoints;
  sampleRate_ = sampleRateHz;
  timeOrigin_ = timeOriginSec;
  centerFreq_ = centerFreqHz;
}

void CJAltTDSpgm::ReleaseInput() {
  numInputPoints_ = 0;
  input_ = CJGrowBuffer<CJComplex>();
}

int CJAltTDSpgm::CalcTimeStepIncrement(int numPlotPoints, double timeRangeSec,
                                       double sampleRateHz) {
  try {
    if (numPlotPoints <= 0) throw CJError("Invalid desired number of plot points.");
    if (!(timeRangeSec > 0.0)) throw CJError("Invalid time range.");
    if (!(sampleRateHz > 0.0)) throw CJError("Invalid sample rate.");
    // A single row has no spacing to divide the range by.
    if (numPlotPoints == 1) return 1;
    // N rows have N - 1 gaps: 101 rows across 0.01 s at 100 kHz give 1000 / 100 = 10 samples. The
    // lower limit of 1 keeps rows advancing when the range holds fewer samples than rows.
    return std::max(RoundToInt(timeRangeSec * sampleRateHz / (numPlotPoints - 1)), 1);
  }
  CJ_RETHROW_WITH("CJAltTDSpgm::CalcTimeStepIncrement")
}

void CJAltTDSpgm::Compute() {
  try {
    const int n = numInputPoints_;
    if (n < 1 || input_.Data() == nullptr) throw CJError(kNullInput);
    if (!(sampleRate_ > 0.0)) throw CJError("Invalid input sample rate.");
    if (!(rbw_ > 0.0)) {
      throw CJError("The resolution bandwidth is <= 0.\nPlease set it to a positive value.");
    }
    if (numFreqs_ < 1) {
      throw CJError("The number of frequency points is <= 0.\nPlease set it to a positive value.");
    }
    const int numFreqs = std::min(numFreqs_, CJSpectrumSettings::kMaxNumFreqs);

    int length = CJDSPWindow::CalcNumPointsFromRBW(sampleRate_, rbw_, transform_.GetWindowShape());
    if (length <= 1) throw CJError("Resolution bandwidth too large.");
    // An odd window has a centre sample, the time of its row.
    if (length % 2 == 0) length += length == n ? -1 : 1;
    // An even length equal to n was shortened above and passes: 1000 became 999. With n = 999 the
    // same length became 1001 and is refused here.
    if (n < length) {
      throw CJError("Resolution bandwidth too small for the number of input data points.");
    }
    windowLength_ = length;
    timeStep_ =
        allTimePointsOn_ ? 1 : CalcTimeStepIncrement(numPlotPoints_, timeRange_, sampleRate_);

    const int maxRows = static_cast<int>(std::max<std::int64_t>(kMaxNumCells / numFreqs, 1));
    // Integer division drops a last window that would run past the block: n = 1000, length 101 and
    // step 100 give 899 / 100 + 1 = 9 rows, the last covering samples 800 to 900.
    const int numRows = std::min({(n - length) / timeStep_ + 1, numPlotPoints_, maxRows});
    // With all time points on, CalcTimeStepIncrement and its checks are skipped, so a plot point
    // count of 0 arrives here as 0 rows and is left to the grid to refuse.
    SetSize(numRows, numFreqs);
    // For an odd length the integer half is the index of the centre sample, 50 for a window of
    // 101.
    const double startTime = timeOrigin_ + (length / 2) / sampleRate_;
    // The end follows from the rows that fit, not from the requested time range, so the axis
    // matches the grid even when rows were cut.
    SetTimeRange(startTime, startTime + static_cast<double>(numRows - 1) * timeStep_ / sampleRate_);
    SetFreqRange(startFreq_, stopFreq_);

    // Both end frequencies are on the grid; a single column has no spacing, and the 0 avoids
    // dividing by zero.
    const double freqStep = numFreqs > 1 ? (stopFreq_ - startFreq_) / (numFreqs - 1) : 0.0;
    transform_.Prepare(sampleRate_, length, startFreq_, freqStep, numFreqs);
    const CJComplex* const samples = input_.Data();
    for (int row = 0; row < numRows; ++row) {
      const CJComplex* const values =
          transform_.Transform(samples + static_cast<std::ptrdiff_t>(row) * timeStep_);
      CJArrayMath::CopyArray(values, GetRowPtr(row), numFreqs);
    }
  }
  CJ_RETHROW_WITH("CJAltTDSpgm::Compute")
}
