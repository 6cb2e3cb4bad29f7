#pragma once

// The running average of the EVM over the blocks of a measurement: block n of the run weighs 1/n
// until n reaches the maximum, and 1/maximum after it, so the average follows a slow drift without
// forgetting the start of the run too soon.
class CJEVMAverage {
 public:
  static constexpr int kMaxAverages = 100;

  // The next block starts a new average.
  void Restart() { count_ = 0; }
  // Adds one block's EVM (%) and returns the average so far (single precision).
  float Add(float evmPercent);

  [[nodiscard]] int GetCount() const { return count_; }

 private:
  int count_ = 0;
  float average_ = 0.0F;
};
