#pragma once

// The time axis of a time-domain array: the sample rate and the time of the first value; value i
// lies at timeOrigin + i / sampleRate. Both are 0 when new and stored without any test.
class CJTimeAxis {
 public:
  [[nodiscard]] double GetSampleRate() const { return sampleRateHz_; }
  [[nodiscard]] double GetTimeOrigin() const { return timeOriginSec_; }
  void SetSampleRate(double sampleRateHz) { sampleRateHz_ = sampleRateHz; }
  void SetTimeOrigin(double timeOriginSec) { timeOriginSec_ = timeOriginSec; }

 protected:
  // The checks of the validating fills of time-domain arrays, in their order: "Null pointer to
  // data.", countMessage (n < 1), "Invalid sample rate." (sampleRateHz ≤ 0).
  static void CheckFill(bool hasData, int n, double sampleRateHz,
                        const char* countMessage = "Invalid number of input points.");
  // Keeps the remaining values at their times after n values were dropped from the front (n > 0) or
  // -n added in front (n < 0). Without a valid sample rate the origin stays.
  void MoveOriginBy(int n) {
    if (sampleRateHz_ > 0.0) timeOriginSec_ += n / sampleRateHz_;
  }

 private:
  double sampleRateHz_ = 0.0;
  double timeOriginSec_ = 0.0;
};
