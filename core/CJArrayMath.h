#pragma once

#include <cstddef>
#include <cstdint>

#include "core/CJComplex.h"

// The system's vector routines over raw buffers owned by the caller; static members only, no state,
// every routine reentrant.
//
// Conventions of the whole family:
// - Counts are int and count points of the element type (a complex point counts once).
// - Argument order: sources, a scalar operand, the destination, the count, further parameters;
//   fills take the value first.
// - Checks come first: each pointer in argument order ("Null pointer to input data.", or "Null
//   pointer to output data." where a routine says so), then the count ("Invalid number of input
//   points."). These are CJError code 0 carrying the routine's "CJArrayMath::Name" trail line.
// - A failing numeric status (for instance a zero divisor) throws code 2; a failed allocation
//   code 1 with the allocator's trail line, followed by the calling routine's line.
// - Two-array in-place forms leave their first array unchanged when they fail.
class CJArrayMath {
 public:
  CJArrayMath() = delete;

  using Byte = std::uint8_t;

  // ---- Allocation -------------------------------------------------------------------------------
  // Buffers are 64-byte aligned and uninitialised; release them with Free. A count below 1, or an
  // exhausted heap, throws code 1 with the allocator's own name as trail line.
  static constexpr std::size_t kAlignmentBytes = 64;

  static float* AllocFloat(int n);
  static CJComplex* AllocComplex(int n);
  static double* AllocDouble(int n);
  static std::int16_t* AllocShortInt(int n);
  static CJIComplex* AllocIComplex(int n);
  static Byte* AllocChar(int n);
  // Releases a buffer from any allocator above; null is ignored.
  static void Free(void* p);
  // Lets a std::unique_ptr<T[], CJArrayMath::Deleter> own a buffer from the allocators.
  struct Deleter {
    void operator()(void* p) const noexcept { Free(p); }
  };
  // The largest request in bytes (rounded up to the alignment) that any allocator above received
  // since the last reset, across all threads; failed requests count. Lets tests prove that sizes read
  // from untrusted input are checked before memory is asked for them.
  static std::size_t GetLargestAllocationBytes();
  static void ResetLargestAllocation();

  // ---- Element-wise arithmetic (two arrays) ----------------------------------------------------
  // In place: a[i] = a[i] op b[i]. Out of place: out[i] = a[i] op b[i].
  static void ArrayAdd(float* a, const float* b, int n);
  static void ArrayAdd(const float* a, const float* b, float* out, int n);
  static void ArrayAdd(CJComplex* a, const CJComplex* b, int n);
  static void ArrayAdd(const CJComplex* a, const CJComplex* b, CJComplex* out, int n);
  // a - b.
  static void ArrayDiff(const float* a, const float* b, float* out, int n);
  static void ArrayDiff(CJComplex* a, const CJComplex* b, int n);
  static void ArrayDiff(const CJComplex* a, const CJComplex* b, CJComplex* out, int n);
  static void ArrayMult(float* a, const float* b, int n);
  static void ArrayMult(const float* a, const float* b, float* out, int n);
  static void ArrayMult(CJComplex* a, const CJComplex* b, int n);
  static void ArrayMult(const CJComplex* a, const CJComplex* b, CJComplex* out, int n);
  // Complex times real; a null out says "Null pointer to output data.".
  static void ArrayMult(const CJComplex* a, const float* b, CJComplex* out, int n);
  // a / b. A zero divisor (for a complex point: squared magnitude 0 in single precision) throws
  // code 2: the in-place forms then leave a unchanged, the out-of-place form has written every
  // quotient (+-inf or NaN for a float, NaN + NaN j for a complex point).
  static void ArrayDiv(float* a, const float* b, int n);
  static void ArrayDiv(CJComplex* a, const CJComplex* b, int n);
  static void ArrayDiv(const CJComplex* a, const CJComplex* b, CJComplex* out, int n);

  // ---- Operations with a scalar ----------------------------------------------------------------
  static void ArrayScalarAdd(float* data, float value, int n);
  static void ArrayScalarAdd(const float* in, float value, float* out, int n);
  static void ArrayScalarAdd(double* data, double value, int n);
  // out[i] = in[i] - value; checks in, then the count, then out ("Null pointer to output data.").
  static void ArrayScalarSub(const CJComplex* in, const CJComplex& value, CJComplex* out, int n);
  static void ArrayScalarMult(float* data, float value, int n);
  static void ArrayScalarMult(const float* in, float value, float* out, int n);
  static void ArrayScalarMult(double* data, double value, int n);
  static void ArrayScalarMult(CJComplex* data, float value, int n);
  static void ArrayScalarMult(CJComplex* data, const CJComplex& value, int n);
  // A null out says "Null pointer to output data.".
  static void ArrayScalarMult(const CJComplex* in, const CJComplex& value, CJComplex* out, int n);
  static void ArrayScalarMult(const CJComplex* in, float value, CJComplex* out, int n);

  // ---- One-array operations (a null out says "Null pointer to output data.") -------------------
  // |in[i]|, sign bit cleared.
  static void Abs(const float* in, float* out, int n);
  static void Abs(double* data, int n);
  static void Conjugate(const CJComplex* in, CJComplex* out, int n);
  // sqrt(re² + im²).
  static void Magnitude(const CJComplex* in, float* out, int n);
  // re² + im².
  static void MagSqr(const CJComplex* in, float* out, int n);

  // ---- Copies and conversions ------------------------------------------------------------------
  // Null pointers are reported even for n = 0; a count of 0 or less then does nothing.
  static void CopyArray(const Byte* src, Byte* dst, int n);
  static void CopyArray(const float* src, float* dst, int n);
  static void CopyArray(const double* src, double* dst, int n);
  static void CopyArray(const CJComplex* src, CJComplex* dst, int n);
  static void CopyArray(const CJIComplex* src, CJIComplex* dst, int n);
  static void CopyArray(const std::int32_t* src, std::int32_t* dst, int n);
  static void CopyArray(const float* src, double* dst, int n);
  static void CopyArray(const std::int16_t* src, float* dst, int n);
  // To the nearest float.
  static void CopyArray(const std::int32_t* src, float* dst, int n);
  // dst[i] = re[i] + 0j.
  static void CopyArray(const float* re, CJComplex* dst, int n);
  // Interleaves dst[i] = re[i] + j im[i].
  static void CopyArray(const float* re, const float* im, CJComplex* dst, int n);
  // Real parts only.
  static void CopyArray(const CJComplex* src, float* re, int n);
  static void CopyArray(const CJComplex* src, float* re, float* im, int n);
  // Nearest integer, halves to even (2.5 -> 2), saturated to the target type; NaN gives 0.
  static void CopyArray(const float* src, std::int16_t* dst, int n);
  static void CopyArray(const double* src, std::int32_t* dst, int n);

  // ---- Fills -----------------------------------------------------------------------------------
  // A count below 1 is an error for ValueFill; ZeroFill does nothing for n <= 0.
  static void ValueFill(float value, float* dst, int n);
  // value + 0j.
  static void ValueFill(float value, CJComplex* dst, int n);
  static void ZeroFill(Byte* dst, int n);
  static void ZeroFill(std::int32_t* dst, int n);
  static void ZeroFill(float* dst, int n);
  static void ZeroFill(double* dst, int n);
  static void ZeroFill(CJComplex* dst, int n);
  static void ZeroFill(CJIComplex* dst, int n);
  // Points first to last inclusive; last < first does nothing; the range is the caller's to check.
  static void ZeroFill(CJComplex* data, int first, int last);

  // ---- Sums, statistics, searches, limits and smoothing -------------------------------------------
  // Every pointer (results included) is checked as input, then the count. Searches report the first
  // position among equal extremes; an index pointer is optional.

  // Accumulated in 64 bits, then saturated to the 32-bit range.
  static std::int32_t Sum(const std::int32_t* p, int n);
  // Accumulated in double precision.
  static float Sum(const float* p, int n);
  // Real and imaginary parts each accumulated in double precision.
  static CJComplex Sum(const CJComplex* p, int n);

  static float FindMax(const float* p, int n, int* index = nullptr);
  static double FindMax(const double* p, int n);
  // The largest magnitude (not squared).
  static float FindMaxMag(const CJComplex* p, int n, int* index = nullptr);
  // The largest absolute value.
  static float FindMaxAbs(const float* p, int n);
  // Max hold: hold[i] = max(a[i], hold[i]).
  static void FindMaxPtByPt(const float* a, float* hold, int n);
  static float FindMin(const float* p, int n, int* index = nullptr);
  static double FindMin(const double* p, int n, int* index = nullptr);

  // sqrt(sum of |p|² / n); 0 when that sum is not above 0 (all zero, or NaN).
  static float CalcRMSAverage(const CJComplex* p, int n);
  // Mean magnitude.
  static float CalcMagAverage(const CJComplex* p, int n);
  static float CalcMean(const float* p, int n);
  // Mean and sample standard deviation (divisor n - 1). Fewer than two points, or a null result
  // pointer, throw code 2.
  static void CalcMeanStdDev(const float* p, int n, float* mean, float* stdDev);

  // Position of the element nearest to x, the first on ties; 0 for n <= 1 (no count error). A null
  // data says "Null pointer to data.".
  static int FindNearestIndex(const double* data, int n, double x);
  // Scales so that the largest absolute value becomes 1; an all-zero block stays as it is.
  static void NormalizeToOne(float* data, int n);
  // Scales by one real factor so that the largest absolute real or imaginary part becomes 1; an
  // all-zero block stays as it is.
  static void NormalizeToOne(CJComplex* data, int n);

  // Values above the level become the level; equal values and NaN pass unchanged.
  static void LimitMaxValue(const std::int32_t* in, std::int32_t level, std::int32_t* out, int n);
  static void LimitMaxValue(const float* in, float level, float* out, int n);
  static void LimitMaxValue(float* data, float level, int n);
  static void LimitMaxValue(double* data, double level, int n);
  // Values below the level become the level; equal values and NaN pass unchanged.
  static void LimitMinValue(const std::int32_t* in, std::int32_t level, std::int32_t* out, int n);
  static void LimitMinValue(const float* in, float level, float* out, int n);
  static void LimitMinValue(float* data, float level, int n);
  static void LimitMinValue(double* data, double level, int n);

  // Moving average over an odd window of window points (an even window grows by one). In place,
  // zeros stand beyond both ends and every average divides by the full window length. Out of place,
  // the window shrinks to the points that exist. A window below 1 or not smaller than n leaves the
  // data unchanged (out of place: out becomes a copy of in).
  static void Smooth(float* data, int n, int window);
  static void Smooth(const float* in, float* out, int n, int window);
  static void Smooth(const CJComplex* in, CJComplex* out, int n, int window);

  // ---- Phase, logarithms and sequences ------------------------------------------------------------
  // Checks as above; "Null pointer to working data." for a null working buffer. A logarithm of zero
  // gives -infinity; of a negative value it throws code 2 (out may then hold partial results).

  // 1 / sqrt(in): zero gives +infinity and a negative value NaN, without an error.
  static void InvSqrt(const float* in, float* out, int n);
  // out = log10(in + 2.30258509299404 * 10^floorLog); work is left holding the natural logarithms.
  static void Log10(const float* in, float* out, int n, float* work, float floorLog);
  // 10 log10(|in| + 2.30258509299404 * 10^(floor / 10)): zero gives floor + 3.62 dB.
  static void LogMagdB10(const float* in, float* out, int n, float floor);
  // 20 log10(|in| + 2.30258509299404 * 10^(floor / 20)): zero gives floor + 7.24 dB.
  static void LogMagdB20(const CJComplex* in, float* out, int n, float floor);
  // LogMagdB20 with floor - 10, plus 10: zero gives floor + 7.24 dB.
  static void LogMagdBm(const CJComplex* in, float* out, int n, float floor);
  // 10 log10(in) + 30 without a floor: 0 W gives -infinity.
  static void WattsTodBm(const float* in, float* out, int n);
  static void WattsTodBm(const float* in, float* out, float* work1, float* work2, int n);

  // atan2(im, re) in radians, -pi .. pi; a point with re exactly 0 gives +-pi/2 or 0 by the sign of im.
  static void Phase(const CJComplex* in, float* out, int n);
  // The phase in degrees, -180 .. 180.
  static void PhaseDeg(const CJComplex* in, float* out, int n);
  // The phase in degrees made continuous: a step of more than 180 degrees between neighbours is
  // taken as a wrap (exactly +-180 is not); the first value is kept.
  static void UnwrapPhaseDeg(const CJComplex* in, float* out, int n);
  // Forward difference of the unwrapped phase in cycles, times scale (the sample rate in Hz gives
  // the instantaneous frequency in Hz); the last difference is repeated, a single point gives 0.
  static void DerivUnwrapPhaseDeg(const CJComplex* in, float* out, int n, double scale);

  // data[i] = offset + i * slope, each element from its index.
  static void Ramp(float* data, int n, float offset, float slope);
  static void Ramp(double* data, int n, double offset, double slope);
  // out[k] = start * step^k: the first 50 powers exact to double precision, every further block
  // of 50 one single-precision multiplication by step^50 away from the block before.
  static void CreateIteratedProduct(CJComplex* out, int n, const CJComplex& start, const CJComplex& step);
};
