#pragma once

#include "core/CJChArray.h"
#include "core/CJTimeAxis.h"

// Bits or symbols with the rate at which they come and the time of the first one.
class CJChArrayTD : public CJChArray, public CJTimeAxis {
 public:
  CJChArrayTD() = default;
  ~CJChArrayTD() override;

  // The plain fills stay available; they leave rate and origin as they are.
  using CJChArray::Set;
  // Validating fill; checks in order: "Null pointer to data.", "Invalid number of input points."
  // (n < 1), "Invalid sample rate." (sampleRateHz ≤ 0).
  void Set(const unsigned char* data, int n, double sampleRateHz, double timeOriginSec);
  // Values, rate and origin of the other: "Null pointer to input array.", then the checks above.
  void Set(const CJChArrayTD* other);
};
