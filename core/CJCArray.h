#pragma once

#include <memory>
#include <span>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"

class CJFArray;

// Resizable array of single-precision complex samples (interleaved I, Q): blocks of IQ data, complex
// spectra and intermediate signals. The buffer holds exactly GetNumPoints() points; a fill of unchanged
// size reuses it. The complex flag only describes the points (false: real samples with im = 0).
// Every error leaves with "CJCArray::<Method>" on its trail; a failed operation leaves the array as
// it was.
class CJCArray {
 public:
  // The floor under the logarithm of the dB copies, so that zero samples stay finite.
  static constexpr float kLogFloordB = -200.0F;

  // numPoints ≤ 0 gives an empty array; otherwise numPoints zero points.
  explicit CJCArray(int numPoints = 0);
  virtual ~CJCArray();
  CJCArray(const CJCArray&) = delete;
  CJCArray& operator=(const CJCArray&) = delete;

  [[nodiscard]] bool IsComplex() const { return isComplex_; }
  void SetIsComplex(bool isComplex) { isComplex_ = isComplex; }
  [[nodiscard]] int GetNumPoints() const { return points_.Size(); }
  // The first point, null when empty; a const array gives read-only points, a writable one lets the
  // caller write them in place.
  [[nodiscard]] const CJComplex* GetData() const { return points_.Data(); }
  [[nodiscard]] CJComplex* GetData() { return points_.Data(); }
  [[nodiscard]] std::span<const CJComplex> GetSpan() const { return points_.View(); }
  [[nodiscard]] std::span<CJComplex> GetSpan() { return points_.View(); }

  // Fills: a null source or n ≤ 0 empties the array when n differs from the count and otherwise
  // leaves it as it is. A source inside this array is allowed.
  // n complex points; complex flag set.
  void Set(const CJComplex* data, int n);
  // n points interleaved from n I values and n Q values; complex flag set.
  void Set(const float* iData, const float* qData, int n);
  // n real values as re, im = 0; complex flag cleared.
  void Set(const float* realData, int n);
  // The other's points and complex flag; null other: Clear.
  void Set(const CJCArray* other);
  // n zero points ("Invalid number of input points." for n < 0); the complex flag stays.
  void SetSize(int n);
  // Room for exactly n ≥ 1 points that the caller writes next (reused when n did not change);
  // n < 1 is refused by the allocator (code 1).
  CJComplex* SetSizeForOverwrite(int n);
  // Adds n points at the end, also to an empty array: "Null pointer to append data.",
  // "Invalid number of points to append.". The complex flag stays.
  void Append(const CJComplex* data, int n);
  // Adds the other's points: "Null pointer to append array." for null; an empty other is refused
  // as a null source.
  void Append(const CJCArray* other);
  // Both parts of every point times factor: "Attempt to multiply by non-existent data." when empty.
  void Multiply(float factor);

  // Size operations of the array family.
  // Frees the points; the count is 0. Description fields of subclasses stay.
  virtual void Clear();
  // n ≥ 1 zero points in front ("Invalid number of points."); an empty array becomes n zeros.
  virtual void PrependZeroData(int n);
  // n ≥ 1 zero points behind ("Invalid number of points."); an empty array becomes n zeros.
  virtual void AppendZeroData(int n);
  // Drops fromStart points in front and fromEnd behind (negative counts as 0; both < 1 does nothing);
  // dropping every point empties the array.
  virtual void RemoveData(int fromStart, int fromEnd);
  // Drops the first n points, 0 ≤ n < count ("Invalid number of points.").
  virtual void SkipNumPoints(int n);
  // Keeps the first n ≥ 1 points ("Invalid number of points."); n beyond the count does nothing.
  virtual void LimitToNumPoints(int n);

  // Derived real arrays of GetNumPoints() values, owned by the caller; an empty array is refused by
  // the allocator (code 1).
  [[nodiscard]] std::unique_ptr<CJFArray> MakeCopyOfReal() const;
  [[nodiscard]] std::unique_ptr<CJFArray> MakeCopyOfImag() const;
  [[nodiscard]] std::unique_ptr<CJFArray> MakeCopyOfMag() const;
  // 20·log10 of the magnitude with the floor −200 dB.
  [[nodiscard]] std::unique_ptr<CJFArray> MakeCopyOfMagdB20() const;
  // The magnitude as dBm (|x|² / 100 W) with the floor −200.
  [[nodiscard]] std::unique_ptr<CJFArray> MakeCopyOfMagdBm() const;
  // Phase in degrees, −180 to 180.
  [[nodiscard]] std::unique_ptr<CJFArray> MakeCopyOfPhaseDeg() const;
  [[nodiscard]] std::unique_ptr<CJFArray> MakeCopyOfUnwrappedPhaseDeg() const;

 protected:
  // values[i] = im of points[i] for n points.
  static void CopyImag(const CJComplex* points, float* values, int n);

 private:
  CJArrayStore<CJComplex> points_;
  bool isComplex_ = true;
};
