#pragma once

#include "dsp/CJMeasResultsSet.h"

class CJCArray;

// Peak power, average power and peak-to-average ratio of one block of IQ samples. A sample x carries
// |x|^2 / 100 W. Nothing of a block is kept once it is measured.
class CJTDMeasurements {
 public:
  // The block to measure, not owned; set it before each Compute.
  void SetInput(const CJCArray* input) { input_ = input; }
  // Measures the block into the results. The results are cleared first, so after a failure
  // ("Null pointer to input data.", "Invalid number of input points.", code 1) they read not valid.
  void Compute();
  // Valid flag, peak and average power in dBm, peak-to-average in dB.
  [[nodiscard]] const CJTDMeasResults& GetResults() const { return results_; }

 private:
  const CJCArray* input_ = nullptr;
  CJTDMeasResults results_;
};
