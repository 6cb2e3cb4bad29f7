#pragma once

#include "core/CJBlockDescription.h"
#include "core/CJCIArray.h"

// A block of raw 16-bit complex samples with the description of a time-domain block and the factor
// from stored integers to sample values. Prepending and skipping points keep the old points at their
// times.
class CJCIArrayTD : public CJCIArray, public CJBlockDescription {
 public:
  CJCIArrayTD() = default;
  ~CJCIArrayTD() override;

  // Sample value = stored integer × scale; 1.0 when new.
  [[nodiscard]] float GetScale() const { return scale_; }
  void SetScale(float scale) { scale_ = scale; }

  // The plain operation, then the origin moves back by n / sampleRate.
  void PrependZeroData(int n) override;
  // The plain operation, then the origin moves forward by n / sampleRate.
  void SkipNumPoints(int n) override;

 private:
  float scale_ = 1.0f;
};
