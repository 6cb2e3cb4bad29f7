#pragma once

#include <span>

#include "core/CJArrayStore.h"

// Array of 8-bit values: bits (one per byte) and symbols. The buffer holds exactly GetNumPoints()
// values; a fill of unchanged size reuses it. No size operations. Every error leaves with
// "CJChArray::<Method>" on its trail; a failed operation leaves the array as it was.
class CJChArray {
 public:
  CJChArray() = default;
  virtual ~CJChArray();
  CJChArray(const CJChArray&) = delete;
  CJChArray& operator=(const CJChArray&) = delete;

  [[nodiscard]] int GetNumPoints() const { return values_.Size(); }
  // The first value, null when empty; a const array gives read-only values, a writable one lets the
  // caller write them in place.
  [[nodiscard]] const unsigned char* GetData() const { return values_.Data(); }
  [[nodiscard]] unsigned char* GetData() { return values_.Data(); }
  [[nodiscard]] std::span<const unsigned char> GetSpan() const { return values_.View(); }
  [[nodiscard]] std::span<unsigned char> GetSpan() { return values_.View(); }

  // Copies n values: "Null pointer to data.", "Invalid number of input points." (n < 1). A source
  // inside this array is allowed.
  void Set(const unsigned char* data, int n);
  // Copies the other's values: "Null pointer to input array."; an empty other is refused as null data.
  void Set(const CJChArray* other);
  // n zeros ("Invalid number of input points." for n < 0; 0 empties the array).
  void SetSize(int n);

 private:
  CJArrayStore<unsigned char> values_;
};
