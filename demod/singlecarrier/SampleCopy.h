#pragma once

#include <span>
#include <vector>

#include "core/CJComplex.h"

class CJCArrayTD;

// The copy of an input block that a detector keeps from its SetInput to its computations.
class SampleCopy {
 public:
  // Copies numPoints samples taken at sampleRateHz. Checks: "Null pointer to input data.",
  // "Invalid number of input points." (numPoints <= 0), "Invalid sample rate." (<= 0), each with
  // context on the trail; on an error the previous copy stays.
  void Set(const CJComplex* data, int numPoints, double sampleRateHz, const char* context);
  // The same from a block's samples, count and rate ("Null pointer to input data." for null).
  void Set(const CJCArrayTD* block, const char* context);
  // Frees the samples; the copy is empty.
  void Free();

  [[nodiscard]] bool IsEmpty() const { return samples_.empty(); }
  [[nodiscard]] int GetNumPoints() const { return static_cast<int>(samples_.size()); }
  [[nodiscard]] std::span<const CJComplex> GetSamples() const { return samples_; }
  [[nodiscard]] double GetSampleRate() const { return sampleRateHz_; }

 private:
  std::vector<CJComplex> samples_;
  double sampleRateHz_ = 0.0;
};
