#pragma once

#include <vector>

#include "core/CJCArrayTD.h"

// Trims a complex block to the burst it holds. The 21-point smoothed power is
// compared with a quarter of the mean power of the span where it first and last
// reaches the block's mean power; the kept span keeps one quiet sample beyond
// the burst on each side.
class CJRemoveLowSignal {
 public:
  // The block to trim, not owned.
  void SetInput(const CJCArrayTD *input) { input_ = input; }

  // Trims the input into the output; its time origin moves by the removed
  // leading samples. An all-zero block passes unchanged. Errors: "Null pointer
  // to input data.", "Invalid number of points for input data."; with
  // "CJRemoveLowSignal::Compute" on the trail.
  void Compute();

  // The kept span begins after sample 0 / ends before the last sample.
  [[nodiscard]] bool GetStartTrimmed() const { return startTrimmed_; }
  [[nodiscard]] bool GetEndTrimmed() const { return endTrimmed_; }
  // First and last kept sample of the input.
  [[nodiscard]] int GetStartIndex() const { return startIndex_; }
  [[nodiscard]] int GetEndIndex() const { return endIndex_; }
  [[nodiscard]] const CJCArrayTD &GetOutput() const { return output_; }

 private:
  bool startTrimmed_ = false;
  bool endTrimmed_ = false;
  int startIndex_ = 0;
  int endIndex_ = 0;
  std::vector<float> power_;  // grows only
  const CJCArrayTD *input_ = nullptr;
  CJCArrayTD output_;
};
