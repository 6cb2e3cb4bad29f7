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
// - A failing numeric status (for instance a zero divisor) throws code 2; a failed allocation code 1
//   with the allocator's trail line, followed by the calling routine's line.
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
  // Deleter for owning a buffer from the allocators in a std::unique_ptr<T[], CJArrayMath::Deleter>.
  struct Deleter {
    void operator()(void* p) const noexcept { Free(p); }
  };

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
  // Points first to last inclusive; last < first does nothing. first is the caller's to keep in range.
  static void ZeroFill(CJComplex* data, int first, int last);
};
