#pragma once

#include <memory>

#include "core/CJBlockDescription.h"
#include "core/CJCArray.h"

class CJDArray;
class CJFArrayTD;

// The block of IQ samples that travels through the system: a complex array with its sample rate, the
// time of its first point (point i lies at timeOrigin + i / sampleRate), the centre frequency and
// bandwidth of the signal and the date and time of acquisition. Prepending and skipping points keep
// the old points at their times. Every error leaves with "CJCArrayTD::<Method>" on its trail.
class CJCArrayTD : public CJCArray, public CJBlockDescription {
 public:
  // Empty, complex, every description field 0.
  CJCArrayTD() = default;
  // numPoints zero points; a count ≤ 0 is refused by the allocator (code 1).
  explicit CJCArrayTD(int numPoints);
  ~CJCArrayTD() override;

  // The plain fills stay available; they leave the description as it is.
  using CJCArray::Set;
  // Validating fills; checks in order: "Null pointer to data.", "Invalid number of input points."
  // (n < 1), "Invalid sample rate." (sampleRateHz ≤ 0). Centre frequency, bandwidth and date stay.
  // Complex points; complex flag set.
  void Set(const CJComplex* data, int n, double sampleRateHz, double timeOriginSec);
  // Real values as re, im = 0; complex flag cleared.
  void Set(const float* realData, int n, double sampleRateHz, double timeOriginSec);
  // Interleaved from I and Q values (count message "Invalid number of points."); complex flag set.
  void Set(const float* iData, const float* qData, int n, double sampleRateHz, double timeOriginSec);
  // Points, complex flag and description of the other but for the date: "Null pointer to data.",
  // "Invalid sample rate." (the other's); an empty other empties this block.
  void Set(const CJCArrayTD* other);

  // The plain operation, then the origin moves back by n / sampleRate.
  void PrependZeroData(int n) override;
  // The plain operation, then the origin moves forward by n / sampleRate.
  void SkipNumPoints(int n) override;
  using CJCArray::RemoveData;
  // The plain RemoveData; with moveOrigin and fromStart > 0 the origin then moves forward by
  // fromStart / sampleRate (also when the block became empty).
  void RemoveData(int fromStart, int fromEnd, bool moveOrigin);

  // Copies owned by the caller; the date of a copy is 0.
  // Points and description: "Null pointer to data." when empty, "Invalid sample rate.".
  [[nodiscard]] std::unique_ptr<CJCArrayTD> MakeCopy() const;
  // max(n, 0) points from point start on, zeros where an index lies outside the block; origin
  // timeOrigin + start / sampleRate. "Invalid sample rate." when some point lies inside.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> MakeCopyOfSubset(int start, int n) const;
  // The re or im parts as a trace with this rate and origin: code 1 when empty, "Invalid sample rate.".
  [[nodiscard]] std::unique_ptr<CJFArrayTD> MakeCopyOfReal() const;
  [[nodiscard]] std::unique_ptr<CJFArrayTD> MakeCopyOfImag() const;
  // The time of every point, i / sampleRate + timeOrigin: code 1 when empty.
  [[nodiscard]] std::unique_ptr<CJDArray> MakeCopyOfTime() const;
  // Instantaneous frequency in Hz: the per-sample change of the unwrapped phase in cycles times the
  // sample rate. Code 1 when empty, "Invalid sample rate.".
  [[nodiscard]] std::unique_ptr<CJFArrayTD> MakeCopyOfDerivUWPhaseDeg() const;

  // Subtracts the other block from the time-aligned part of this one, in place: "Null pointer to
  // input array.", "Sample rates do not match." (more than 1 Hz apart), "Desired start time out of the
  // range of available values.", "Desired stop time out of the range of available values.".
  void Subtract(const CJCArrayTD* other);

 private:
  // Checks a validating fill, runs fill() for the points and stores rate and origin.
  template <typename Fill>
  void SetChecked(bool hasData, int n, double sampleRateHz, double timeOriginSec, const char* countMessage,
                  Fill&& fill);
  // A trace of this block's rate and origin written by fill(points, values, count).
  template <typename Fill>
  std::unique_ptr<CJFArrayTD> MakeTrace(const char* context, Fill&& fill) const;
};
