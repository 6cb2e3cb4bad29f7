#pragma once

#include "core/CJFArrayTD.h"

// Measures the mean of a frequency signal (the carrier offset) and subtracts
// it, optionally averaging the offset over successive blocks.
class CJFSKFreqOffsetRemove {
 public:
  // Frequency signal, not owned.
  void SetInput(const CJFArrayTD *input) { input_ = input; }
  // Average the offset over successive blocks (default off).
  void SetAveragingOn(bool on) { averagingOn_ = on; }
  // s, the time over which the offset is averaged (default 0.001); <= 0
  // switches averaging off.
  void SetAveragingTime(double timeSec) { averagingTimeSec_ = timeSec; }

  // Removes the offset into the output; an empty input changes nothing. Errors:
  // "Null pointer to input data.", "Invalid sample rate for input data."; with
  // "CJFSKFreqOffsetRemove::Compute".
  void Compute();

  // Hz, the offset removed from the last block.
  [[nodiscard]] double GetOffset() const { return offsetHz_; }
  [[nodiscard]] const CJFArrayTD &GetOutput() const { return output_; }

 private:
  bool averagingOn_ = false;
  double averagingTimeSec_ = 0.001;
  double accumulatedTimeSec_ = 0.0;
  double offsetHz_ = 0.0;
  const CJFArrayTD *input_ = nullptr;
  CJFArrayTD output_;
};
