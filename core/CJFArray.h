#pragma once

#include <memory>
#include <span>

#include "core/CJArrayStore.h"

// Resizable array of single-precision real values: magnitudes, phases, powers, traces. The buffer
// holds exactly GetNumPoints() values; a fill of unchanged size reuses it. Unlike the complex array,
// zeros cannot be prepended or appended to an empty array. Every error leaves with
// "CJFArray::<Method>" on its trail; a failed operation leaves the array as it was.
class CJFArray {
 public:
  CJFArray() = default;
  virtual ~CJFArray();
  CJFArray(const CJFArray&) = delete;
  CJFArray& operator=(const CJFArray&) = delete;

  [[nodiscard]] int GetNumPoints() const { return values_.Size(); }
  // The first value, null when empty; a const array gives read-only values, a writable one lets the
  // caller write them in place.
  [[nodiscard]] const float* GetData() const { return values_.Data(); }
  [[nodiscard]] float* GetData() { return values_.Data(); }
  [[nodiscard]] std::span<const float> GetSpan() const { return values_.View(); }
  [[nodiscard]] std::span<float> GetSpan() { return values_.View(); }

  // n ≥ 1 zeros ("Invalid number of input points.").
  void Create(int n);
  // Copies n values: "Null pointer to data.", "Invalid number of input points." (n < 1). A source
  // inside this array is allowed.
  void Set(const float* data, int n);
  // Copies the other's values: "Null pointer to input array."; an empty other is refused as a null
  // source.
  void Set(const CJFArray* other);
  // n zeros ("Invalid number of input points." for n < 0; 0 empties the array).
  void SetSize(int n);
  // Room for exactly n ≥ 1 values that the caller writes next (reused when n did not change);
  // n < 1 is refused by the allocator (code 1).
  float* SetSizeForOverwrite(int n);
  // Adds the other's values: "Null pointer to append array.", "Attempt to append to non-existent
  // data." (this array empty); an empty other is refused by the copy ("Null pointer to input data.").
  void Append(const CJFArray* other);
  // Adds n values, also to an empty array: "Null pointer to append data.", "Invalid number of points
  // to append.".
  void Append(const float* values, int n);
  // Every value 0; nothing for an empty array.
  void ZeroFill();
  // Values evenly from start to stop (one value: start); nothing for an empty array.
  void Ramp(float start, float stop);
  // A copy owned by the caller; an empty array is refused ("Null pointer to data.").
  [[nodiscard]] std::unique_ptr<CJFArray> MakeCopy() const;

  // Size operations of the array family (no RemoveData).
  virtual void Clear();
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
  CJArrayStore<float> values_;
};
