#pragma once

#include <memory>

class CJDArray;
class CJFArray;

// A trace with a double-precision frequency axis and the resolution bandwidth it was measured with:
// the result of a stepped spectrum sweep. Values and axis are created by the first fill that brings
// them and kept until destruction.
class CJFAndDArray {
 public:
  CJFAndDArray();
  ~CJFAndDArray();
  CJFAndDArray(const CJFAndDArray&) = delete;
  CJFAndDArray& operator=(const CJFAndDArray&) = delete;

  // Copies the parts the other has (values, axis), then its resolution bandwidth; a part the other
  // lacks keeps its contents here. "Null pointer to data." for a null other or an empty part.
  void Set(const CJFAndDArray* other);

  // The values (one per frequency of the axis), null until created.
  [[nodiscard]] const CJFArray* GetValues() const { return values_.get(); }
  // The frequency of every value in Hz, null until created.
  [[nodiscard]] const CJDArray* GetAxis() const { return axis_.get(); }
  // The values and the axis, created empty on first use.
  CJFArray& EnsureValues();
  CJDArray& EnsureAxis();
  [[nodiscard]] double GetResolutionBW() const { return resolutionBWHz_; }
  void SetResolutionBW(double resolutionBWHz) { resolutionBWHz_ = resolutionBWHz; }

 private:
  std::unique_ptr<CJFArray> values_;
  std::unique_ptr<CJDArray> axis_;
  double resolutionBWHz_ = 0.0;
};
