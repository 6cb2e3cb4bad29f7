#pragma once

#include <vector>

#include "dsp/CJFIR.h"
#include "dsp/DecimationStages.h"

class CJFArrayTD;

// Lowers the sample rate of a real block by an integer rate whose only prime factors are 2, 3, 5
// and 7, as a cascade of fixed low-pass stages (DecimationStages), largest factor first. Each stage
// passes up to 0.4 of its output rate within 0.001 dB and suppresses 0.6 of it and above by at
// least 78 dB. The filters are circular and centred, so output point k lies at the time of input
// point k x rate. Also holds the rate rules shared with CJCDecimate and CJCInterpolate. Errors
// carry "CJDecimate::Decimate" and, from a stage, "CJDecimate::DecimateBy<F>" on their trail.
class CJDecimate {
 public:
  CJDecimate() = default;

  // Stores rate and its stages and returns true when rate >= 1 has no prime factors but 2, 3, 5 and
  // 7; otherwise returns false and keeps the previous rate. The rate held already costs nothing.
  bool SetDecimationRate(int rate);
  // Decimates count samples at sampleRateHz into this object's data. Checks in order: "Null pointer
  // to input data.", "Invalid number of input points." (count < 1), "Invalid input sample rate.",
  // "Coding error: Call SetDecimationRate() first.", "Invalid number of input points." (fewer
  // points than the rate). The result has count / rate points (each stage truncates).
  void Decimate(const float* data, int count, double sampleRateHz);
  // The same on the block's values and sample rate; a null block: "Null pointer to input data.".
  void Decimate(const CJFArrayTD* block);

  // The decimated samples of the last call; null before the first.
  [[nodiscard]] float* GetOutputData() { return data_.empty() ? nullptr : data_.data(); }
  [[nodiscard]] int GetNumPoints() const { return static_cast<int>(data_.size()); }
  // Sample rate of the decimated samples, Hz.
  [[nodiscard]] double GetSampleRate() const { return sampleRateHz_; }

  // The smallest valid rate >= ceil(ratio); 1 for a ratio up to 1 (or NaN). A ratio beyond the int
  // range gives the largest valid int rate.
  static int GetValidRateAbove(double ratio);
  // The largest valid rate <= floor(ratio), at least 1.
  static int GetValidRateBelow(double ratio);
  // The exponents of 2, 3, 5 and 7 in rate; false when rate <= 0 or another prime factor remains.
  static bool GetRateFactors(int rate, int* twos, int* threes, int* fives, int* sevens);

 private:
  double sampleRateHz_ = 0.0;
  std::vector<float> data_;
  DecimationStages<CJFIR, float> stages_;
};
