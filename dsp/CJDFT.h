#pragma once

#include <memory>

#include "core/CJArrayMath.h"
#include "core/CJComplex.h"

// The discrete Fourier sum of a block of real values at one frequency, X = sum values[n] w[n] with
// w[n] = e^(-j 2 pi f (t0 + n dt)), through a table of weights that is rebuilt only when the
// parameters move beyond their tolerances (N exactly, t0 and dt by 1e-10 s, f by 1 Hz). Used to
// measure the strength and phase of one spectral line, such as the symbol-rate line.
class CJDFT {
 public:
  CJDFT();
  ~CJDFT();
  CJDFT(const CJDFT&) = delete;
  CJDFT& operator=(const CJDFT&) = delete;

  // Prepares the weights for numPoints samples at startTimeS + n deltaTimeS and frequencyHz; costs
  // nothing while the parameters stay within tolerance of the current table.
  void InitForward(int numPoints, double startTimeS, double deltaTimeS, double frequencyHz);
  // Sums numPoints values (N of the table) times the weights, in single precision in index order.
  void Compute(const float* values, int numPoints);
  // The last sum, unscaled.
  [[nodiscard]] CJComplex GetResult() const { return result_; }

 private:
  int numPoints_ = 0;  // size of weights_
  CJComplex result_;
  std::unique_ptr<CJComplex[], CJArrayMath::Deleter> weights_;
  int tableNumPoints_ = 0;  // N the weights were computed for, 0 when none
  double startTime_ = 0.0;  // s
  double deltaTime_ = 0.0;  // s
  double frequency_ = 0.0;  // Hz
};
