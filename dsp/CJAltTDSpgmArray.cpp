/*
 * Keeps a spectrogram as one flat block of complex cells, one time row after another, and looks
 * cells up by row index or by physical time and frequency. SetSize allocates and zeroes the block,
 * while the two range setters only move the axes, so they may be called before or after it and
 * leave the cells untouched. Lookups derive the axis steps afresh from the stored limits and point
 * counts, so a changed range takes effect at once.
 */
#include "dsp/CJAltTDSpgmArray.h"

#include "core/CJError.h"
#include "core/ScalarHelpers.h"

namespace {

constexpr char kBadNumTimePoints[] = "Invalid number of time domain points.";
constexpr char kBadNumFreqPoints[] = "Invalid number of frequency domain points.";

// Axis step between count points from start to stop; 0 for a single point.
double AxisStep(double start, double stop, int count) {
  return count > 1 ? (stop - start) / (count - 1) : 0.0;
}

// The nearest index of value on the axis, or -1 when it lies outside and clamp is off. A step of
// 0 (one point, or a collapsed axis) has only index 0.
int NearestIndex(double value, double start, double step, int count, bool clamp) {
  if (step == 0.0) return 0;
  // With start 0 and step 1e-6, a value of 3.4e-6 gives 3.4 and so index 3. Rounding also accepts
  // values up to about half a step beyond either end without clamp. A falling axis works too,
  // since the difference and the step are then both negative.
  const int index = RoundToInt((value - start) / step);
  if (index >= 0 && index < count) return index;
  if (!clamp) return -1;
  return index < 0 ? 0 : count - 1;
}

}  // namespace

CJAltTDSpgmArray::CJAltTDSpgmArray() = default;

CJAltTDSpgmArray::~CJAltTDSpgmArray() = default;

void CJAltTDSpgmArray::SetSize(int numTimePoints, int numFreqPoints) {
  try {
    if (numTimePoints <= 0) throw CJError(kBadNumTimePoints);
    if (numFreqPoints <= 0) throw CJError(kBadNumFreqPoints);
    if (numTimePoints == numTimePoints_ && numFreqPoints == numFreqPoints_ && cells_) return;
    // The product is formed in 64 bits because two large int counts could overflow int. The limit
    // check that follows also guarantees that the casts to int below lose nothing.
    const std::int64_t numCells = std::int64_t{numTimePoints} * numFreqPoints;
    if (numCells > kMaxNumCells) throw CJError(QERR_ALLOC);
    // The old block is released first, so old and new are not held together. The counts go to 0
    // with it, so that a failed allocation leaves a consistently empty grid rather than a size
    // without cells.
    cells_.reset();
    numTimePoints_ = 0;
    numFreqPoints_ = 0;
    cells_.reset(CJArrayMath::AllocComplex(static_cast<int>(numCells)));
    CJArrayMath::ZeroFill(cells_.get(), static_cast<int>(numCells));
    numTimePoints_ = numTimePoints;
    numFreqPoints_ = numFreqPoints;
  }
  CJ_RETHROW_WITH("CJAltTDSpgmArray::SetSize")
}

void CJAltTDSpgmArray::SetTimeRange(double startTime, double stopTime) {
  startTime_ = startTime;
  stopTime_ = stopTime;
}

void CJAltTDSpgmArray::SetFreqRange(double startFreq, double stopFreq) {
  startFreq_ = startFreq;
  stopFreq_ = stopFreq;
}

const CJComplex* CJAltTDSpgmArray::GetRowPtr(int row) const {
  try {
    if (!cells_) throw CJError("Null pointer to internal data array.");
    if (row < 0 || row >= numTimePoints_) throw CJError("Invalid row index.");
    // With 4 columns, row 2 starts at cell 8. The pointer is valid only until SetSize replaces the
    // block.
    return cells_.get() + static_cast<std::ptrdiff_t>(row) * numFreqPoints_;
  }
  CJ_RETHROW_WITH("CJAltTDSpgmArray::GetRowPtr")
}

CJComplex CJAltTDSpgmArray::GetValue(double time, double freq, double* actualTime,
                                     double* actualFreq, bool clamp) const {
  try {
    if (actualTime != nullptr) *actualTime = 0.0;
    if (actualFreq != nullptr) *actualFreq = 0.0;
    if (!cells_) throw CJError("NULL pointer to output array.");
    if (numTimePoints_ < 1) throw CJError(kBadNumTimePoints);
    if (numFreqPoints_ < 1) throw CJError(kBadNumFreqPoints);
    const double timeStep = AxisStep(startTime_, stopTime_, numTimePoints_);
    const double freqStep = AxisStep(startFreq_, stopFreq_, numFreqPoints_);
    const int row = NearestIndex(time, startTime_, timeStep, numTimePoints_, clamp);
    // NearestIndex gives -1 only with clamp off, so neither range error can occur in a clamped
    // lookup.
    if (row < 0) throw CJError("Desired time out of the range of available values.");
    const int column = NearestIndex(freq, startFreq_, freqStep, numFreqPoints_, clamp);
    if (column < 0) throw CJError("Desired frequency out of the range of available values.");
    if (actualTime != nullptr) *actualTime = startTime_ + row * timeStep;
    if (actualFreq != nullptr) *actualFreq = startFreq_ + column * freqStep;
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(numFreqPoints_) +
                  static_cast<std::size_t>(column)];
  }
  CJ_RETHROW_WITH("CJAltTDSpgmArray::GetValue")
}
