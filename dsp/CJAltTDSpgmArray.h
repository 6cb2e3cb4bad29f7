#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/CJArrayMath.h"
#include "core/CJComplex.h"

// A spectrogram grid of complex values: rows are times, columns frequencies, row-major. Row r lies
// at startTime + r (stopTime - startTime) / (rows - 1) and column c at startFreq + c (stopFreq -
// startFreq) / (columns - 1); a single row or column has a step of 0. Errors leave with
// "CJAltTDSpgmArray::<Method>" on their trail.
class CJAltTDSpgmArray {
 public:
  // Upper limit of rows x columns: a larger grid is refused as an allocation failure (code 1).
  static constexpr std::int64_t kMaxNumCells = std::int64_t{1} << 26;

  // No cells; times 0 .. 1e-5 s, frequencies -1 .. +1 MHz.
  CJAltTDSpgmArray();
  virtual ~CJAltTDSpgmArray();
  CJAltTDSpgmArray(const CJAltTDSpgmArray&) = delete;
  CJAltTDSpgmArray& operator=(const CJAltTDSpgmArray&) = delete;

  // "Invalid number of time domain points." (rows <= 0), "Invalid number of frequency domain
  // points." (columns <= 0); the cells are kept when the size did not change, else reallocated and
  // zeroed.
  void SetSize(int numTimePoints, int numFreqPoints);
  // Times in s of the first and last row.
  void SetTimeRange(double startTime, double stopTime);
  // Frequencies in Hz of the first and last column.
  void SetFreqRange(double startFreq, double stopFreq);

  [[nodiscard]] int GetNumTimePoints() const { return numTimePoints_; }
  [[nodiscard]] int GetNumFreqPoints() const { return numFreqPoints_; }
  [[nodiscard]] double GetStartTime() const { return startTime_; }
  [[nodiscard]] double GetStopTime() const { return stopTime_; }
  [[nodiscard]] double GetStartFreq() const { return startFreq_; }
  [[nodiscard]] double GetStopFreq() const { return stopFreq_; }

  // The numFreqPoints values of row: "Null pointer to internal data array." without cells, "Invalid
  // row index." outside 0 .. rows - 1.
  [[nodiscard]] const CJComplex* GetRowPtr(int row) const;
  [[nodiscard]] CJComplex* GetRowPtr(int row) {
    return const_cast<CJComplex*>(std::as_const(*this).GetRowPtr(row));
  }
  // The cell nearest to time (s) and freq (Hz), with its row's time and column's frequency in
  // actualTime and actualFreq (each may be null; both 0 when the call fails). Checks: "NULL
  // pointer to output array." without cells, "Invalid number of time domain points.", "Invalid
  // number of frequency domain points.". With clamp, indices are limited to the grid; without,
  // "Desired time out of the range of available values." or "Desired frequency out of the range of
  // available values." (the time first). A single row or column (step 0) is always index 0.
  [[nodiscard]] CJComplex GetValue(double time, double freq, double* actualTime, double* actualFreq,
                                   bool clamp) const;

 private:
  int numTimePoints_ = 0;  // rows
  int numFreqPoints_ = 0;  // columns
  double startTime_ = 0.0;
  double stopTime_ = 1e-5;
  double startFreq_ = -1e6;
  double stopFreq_ = 1e6;
  std::unique_ptr<CJComplex[], CJArrayMath::Deleter> cells_;
};
