/*
 * Produces a spectrogram picture in two separate steps: ComputeSpgm consumes the stored samples
 * and fills the grid of spectra, and DrawSpgm converts the grid to dBm row by row and paints the
 * bitmap. The point counts tie the two together, because grid, bitmap and row buffer must agree in
 * size. The computed flag stays set between cycles, so a result can be repainted, for instance
 * with another power scale, without new samples.
 */
#include "plots/CWPlotSpgm.h"

#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"

CWPlotSpgm::CWPlotSpgm() = default;
CWPlotSpgm::~CWPlotSpgm() = default;

void CWPlotSpgm::SetNumPoints(int numTimePoints, int numFreqPoints) {
  try {
    if (numTimePoints <= 0) throw CJError("Invalid number of time points.");
    if (numFreqPoints <= 0) throw CJError("Invalid number of frequency points.");
    // Leaves before the computed flag is touched, so a result of the same size can still be drawn.
    if (numTimePoints == numTimePoints_ && numFreqPoints == numFreqPoints_) return;
    // Widened to 64 bits before multiplying: 50000 by 50000 is 2.5e9, which would overflow an int
    // and could slip past the limit.
    if (static_cast<std::int64_t>(numTimePoints) * numFreqPoints > CJAltTDSpgmArray::kMaxNumCells) {
      throw CJError(QERR_ALLOC);
    }
    // The bitmap first: its refusal leaves it as it was, and the grid has not been touched yet.
    bitmap_.SetSize(numFreqPoints, numTimePoints);
    spgm_.SetSize(numTimePoints, numFreqPoints);
    numTimePoints_ = numTimePoints;
    numFreqPoints_ = numFreqPoints;
    // The resized grid holds no result yet, so DrawSpgm paints nothing until the next ComputeSpgm.
    computed_ = false;
  }
  CJ_RETHROW_WITH("CWPlotSpgm::SetNumPoints")
}

void CWPlotSpgm::SetInputData(const CJCArrayTD* block) {
  try {
    if (block == nullptr) throw CJError(QERR_NULL_INPUT);
    // ComputeSpgm gives the copy up, so a new object is made for the next cycle; two calls without
    // a computation between them reuse the same one.
    if (!input_) input_ = std::make_unique<CJCArrayTD>();
    input_->Set(block);
    centerFreqHz_ = block->GetCenterFreq();
  }
  CJ_RETHROW_WITH("CWPlotSpgm::SetInputData")
}

void CWPlotSpgm::SetAutoFreqLimits(const CJCArrayTD& block) {
  const double bandwidth = block.GetBandwidth();
  const double sampleRate = block.GetSampleRate();
  // A bandwidth of 20 MHz gives -10 to 10 MHz. With no bandwidth, a rate of 50 MHz gives -25 to 25
  // MHz for complex samples and 0 to 25 MHz for real ones.
  if (bandwidth > 0.0) {
    settings_.startFreqHz = -bandwidth / 2.0;
    settings_.stopFreqHz = bandwidth / 2.0;
  } else {
    settings_.startFreqHz = block.IsComplex() ? -sampleRate / 2.0 : 0.0;
    settings_.stopFreqHz = sampleRate / 2.0;
  }
}

void CWPlotSpgm::ComputeSpgm() {
  try {
    if (!input_ || input_->GetNumPoints() <= 0) return;
    if (settings_.autoFreqLimits) SetAutoFreqLimits(*input_);
    if (settings_.autoRBW) settings_.rbwHz = input_->GetSampleRate() / 400.0;
    spgm_.SetParameters(settings_.oneSampleStep, numTimePoints_, numFreqPoints_, settings_.startFreqHz,
                        settings_.stopFreqHz, settings_.timeRangeSec, settings_.rbwHz);
    spgm_.SetDSPWindowShape(settings_.windowShape);
    spgm_.SetInputData(input_.get());
    // Every computation is handed its samples afresh, so no copy of them outlives it: kept, either
    // copy would only double what the owner holds of the block it draws.
    input_.reset();
    // Its destructor runs on a normal end and on an exception alike, so the spectrogram lets go of
    // its samples even when Compute throws.
    struct InputRelease {
      CJAltTDSpgm& spgm;
      ~InputRelease() { spgm.ReleaseInput(); }
    } release{spgm_};
    spgm_.Compute();
    startTimeSec_ = spgm_.GetStartTime();
    stopTimeSec_ = spgm_.GetStopTime();
    computed_ = true;
  }
  CJ_RETHROW_WITH("CWPlotSpgm::ComputeSpgm")
}

void CWPlotSpgm::CheckResult() const {
  if (spgm_.GetNumTimePoints() <= 0) throw CJError("Invalid number of time domain points.");
  if (spgm_.GetNumFreqPoints() <= 0) throw CJError("Invalid number of frequency domain points.");
  // The row buffer and the bitmap are numFreqPoints_ wide, so a grid of another width would not
  // match the length DrawSpgm passes along with each row pointer.
  if (spgm_.GetNumFreqPoints() != numFreqPoints_) {
    throw CJError("Bitmap width is not equal to the number of frequency points.");
  }
}

void CWPlotSpgm::DrawSpgm() {
  try {
    if (!computed_) return;
    CheckResult();
    std::vector<float> rowdBm(static_cast<std::size_t>(numFreqPoints_));
    for (int row = 0; row < numTimePoints_; ++row) {
      CJArrayMath::LogMagdBm(spgm_.GetRowPtr(row), rowdBm.data(), numFreqPoints_, kPowerFloordBm);
      bitmap_.SetRow(row, rowdBm.data(), numFreqPoints_, settings_.powerScaleMaxdBm, settings_.powerScaleMindBm,
                     &colorMap_);
    }
    drawn_ = true;
  }
  CJ_RETHROW_WITH("CWPlotSpgm::DrawSpgm")
}
