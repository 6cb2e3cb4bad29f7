#pragma once

#include <span>

#include "core/CJArrayStore.h"

// Resizable array of double-precision values: time and frequency axes, sweep frequencies. The buffer
// holds exactly GetNumPoints() values; a fill of unchanged size reuses it. Zeros cannot be prepended
// or appended to an empty array. Every error leaves with "CJDArray::<Method>" on its trail; a failed
// operation leaves the array as it was.
class CJDArray {
 public:
  CJDArray() = default;
  virtual ~CJDArray();
  CJDArray(const CJDArray&) = delete;
  CJDArray& operator=(const CJDArray&) = delete;

  [[nodiscard]] int GetNumPoints() const { return values_.Size(); }
  // The first value, null when empty; a const array gives read-only values, a writable one lets the
  // caller write them in place.
  [[nodiscard]] const double* GetData() const { return values_.Data(); }
  [[nodiscard]] double* GetData() { return values_.Data(); }
  [[nodiscard]] std::span<const double> GetSpan() const { return values_.View(); }
  [[nodiscard]] std::span<double> GetSpan() { return values_.View(); }

  // Copies n values: "Null pointer to data.", "Invalid number of input points." (n < 1). A source
  // inside this array is allowed.
  void Set(const double* data, int n);
  // Copies the other's values: "Null pointer to data." (null or empty).
  void Set(const CJDArray* other);
  // n zeros ("Invalid number of input points." for n < 0; 0 empties the array).
  void SetSize(int n);
  // Room for exactly n ≥ 1 values that the caller writes next (reused when n did not change);
  // n < 1 is refused by the allocator (code 1).
  double* SetSizeForOverwrite(int n);
  // Adds the other's values; a null or empty other changes nothing; an empty array becomes a copy.
  void Append(const CJDArray* other);
  // Adds n values; a null source or n < 1 changes nothing; an empty array becomes a copy.
  void Append(const double* values, int n);
  // Values evenly from start to stop (one value: start); nothing for an empty array.
  void Ramp(double start, double stop);
  // Index of the value nearest to x, the first on a tie: "Null pointer to data." when empty.
  [[nodiscard]] int GetNearestIndex(double x) const;

  // Size operations of the array family (no Clear, no RemoveData).
  // n ≥ 1 zeros in front ("Invalid number of points."); an empty array is refused ("Attempt to
  // prepend zeros to non-existent data.").
  virtual void PrependZeroData(int n);
  // n ≥ 1 zeros behind ("Invalid number of points."); an empty array is refused ("Attempt to append
  // zeros to non-existent data.").
  virtual void AppendZeroData(int n);
  // Drops the first n values, 0 ≤ n < count ("Invalid number of points.").
  virtual void SkipNumPoints(int n);
  // Keeps the first n ≥ 1 values ("Invalid number of points."); n beyond the count does nothing.
  virtual void LimitToNumPoints(int n);

 private:
  CJArrayStore<double> values_;
};
