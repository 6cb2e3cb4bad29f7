#pragma once

#include <span>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"

// Complex samples of two 16-bit integers (raw capture data). The buffer holds exactly GetNumPoints()
// points. Every error leaves with "CJCIArray::<Method>" on its trail; a failed operation leaves the
// array as it was.
class CJCIArray {
 public:
  CJCIArray() = default;
  virtual ~CJCIArray();
  CJCIArray(const CJCIArray&) = delete;
  CJCIArray& operator=(const CJCIArray&) = delete;

  // Describes the points; no operation changes it.
  [[nodiscard]] bool IsComplex() const { return isComplex_; }
  [[nodiscard]] int GetNumPoints() const { return points_.Size(); }
  // The first point, null when empty; a const array gives read-only points, a writable one lets the
  // caller write them in place.
  [[nodiscard]] const CJIComplex* GetData() const { return points_.Data(); }
  [[nodiscard]] CJIComplex* GetData() { return points_.Data(); }
  [[nodiscard]] std::span<const CJIComplex> GetSpan() const { return points_.View(); }
  [[nodiscard]] std::span<CJIComplex> GetSpan() { return points_.View(); }

  // Frees the points; the count is 0.
  void Clear();

  // Size operations of the array family (Clear above is not one of them).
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

 private:
  CJArrayStore<CJIComplex> points_;
  bool isComplex_ = true;
};
