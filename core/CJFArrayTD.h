#pragma once

#include "core/CJFArray.h"
#include "core/CJTimeAxis.h"

// A real time-domain trace: values with a sample rate and the time of the first value. Prepending and
// skipping values keep the old values at their times.
class CJFArrayTD : public CJFArray, public CJTimeAxis {
 public:
  CJFArrayTD() = default;
  ~CJFArrayTD() override;

  // The plain fills stay available; they leave rate and origin as they are.
  using CJFArray::Set;
  // Validating fills; checks in order: "Null pointer to data.", "Invalid number of input points."
  // (n < 1), "Invalid sample rate." (sampleRateHz ≤ 0).
  void Set(const float* data, int n, double sampleRateHz, double timeOriginSec);
  // The values of a plain array, with the checks above (an empty array counts as null data).
  void Set(const CJFArray* values, double sampleRateHz, double timeOriginSec);
  // Values, rate and origin of the other, with the checks above.
  void Set(const CJFArrayTD* other);

  // The plain operation, then the origin moves back by n / sampleRate.
  void PrependZeroData(int n) override;
  // The plain operation, then the origin moves forward by n / sampleRate.
  void SkipNumPoints(int n) override;
};
