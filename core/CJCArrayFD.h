#pragma once

#include "core/CJCArray.h"

// A complex spectrum: a complex array on a linear frequency axis. Prepending and appending zeros
// extend the axis; the other size operations leave it as it was.
class CJCArrayFD : public CJCArray {
 public:
  // Empty, complex, every axis field 0.
  CJCArrayFD() = default;
  ~CJCArrayFD() override;

  // The plain fills stay available; they leave the axis as it is.
  using CJCArray::Set;
  // Validating fill and axis: "Null pointer to data.", "Invalid number of input points." (n < 1);
  // stop = start + (n − 1) · step; complex flag set.
  void Set(const CJComplex* data, int n, double startFreqHz, double freqStepHz);
  // Points and axis of the other ("Null pointer to data."); complex flag set; an empty other empties
  // this array.
  void Set(const CJCArrayFD* other);

  [[nodiscard]] double GetStartFreq() const { return startFreqHz_; }
  [[nodiscard]] double GetStopFreq() const { return stopFreqHz_; }
  [[nodiscard]] double GetFreqStep() const { return freqStepHz_; }

  // The plain operation, then the start frequency moves down by n steps.
  void PrependZeroData(int n) override;
  // The plain operation, then the stop frequency moves up by n steps.
  void AppendZeroData(int n) override;

 private:
  double startFreqHz_ = 0.0;
  double stopFreqHz_ = 0.0;
  double freqStepHz_ = 0.0;
};
