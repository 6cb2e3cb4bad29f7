/*
 * Hands out aligned buffers and runs arithmetic, conversions and fills over arrays. A routine
 * checks its pointers and count under its own context name, then runs a kernel such as Map or Zip
 * with a small lambda, or calls VOLK. Arithmetic and ValueFill refuse a count below 1, while
 * CopyArray and the counted ZeroFill forms then do nothing. Division can also fail after the
 * checks: it forms all quotients, then scans the divisors, and its in-place forms write back only
 * on success.
 */
#include "core/CJArrayMath.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>

#include <volk/volk.h>

#include "core/ArrayMathChecks.h"
#include "platform/CWLargeBlockReserve.h"

using namespace arraymath;

namespace {

// ---- Allocation ---------------------------------------------------------------------------------

std::atomic<std::size_t> gLargestAllocationBytes{0};

// Relaxed: the value is only a statistic, read after the allocations of interest have returned.
void RecordAllocation(std::size_t bytes) {
  // A failed exchange reloads largest with the current record. The loop therefore ends when this
  // size has been stored or when another thread has recorded one at least as large; a spurious
  // failure of the weak form only costs another turn.
  std::size_t largest = gLargestAllocationBytes.load(std::memory_order_relaxed);
  while (bytes > largest &&
         !gLargestAllocationBytes.compare_exchange_weak(largest, bytes, std::memory_order_relaxed)) {
  }
}

// Takes raw memory from the process's reserve and constructs no elements, so the caller must write
// an element before reading it. The block has to go back through CJArrayMath::Free, which returns
// it to the same reserve.
template <typename T>
T* AllocAligned(int n, const char* context) {
  // Tested before the cast below, which would turn a negative count into a huge size.
  if (n < 1) throw CJError(QERR_ALLOC, context);
  // Adding align - 1 before the division rounds up. If the alignment were 64, 5 floats would need
  // 20 bytes, and (20 + 63) / 64 * 64 gives 64.
  constexpr std::size_t align = CJArrayMath::kAlignmentBytes;
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t bytes = (static_cast<std::size_t>(n) * sizeof(T) + align - 1) / align * align;
  // The rounded size is recorded before the request is made, so a request that fails counts
  // towards the largest as well.
  RecordAllocation(bytes);
  void* const p = CWLargeBlockReserve::Process().Allocate(align, bytes);
  if (p == nullptr) throw CJError(QERR_ALLOC, context);
  return static_cast<T*>(p);
}

// ---- Element-wise kernels -----------------------------------------------------------------------
// Plain index loops over spans so that g++ vectorises them; out may alias an input element for
// element, which the in-place forms rely on.

template <typename In, typename Out, typename Op>
void Map(const In* in, Out* out, int n, Op op) {
  // The caller must have checked n: a negative count would become an enormous span length here.
  const std::span<const In> src(in, static_cast<std::size_t>(n));
  const std::span<Out> dst(out, static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = op(src[i]);
}

template <typename A, typename B, typename Out, typename Op>
void Zip(const A* a, const B* b, Out* out, int n, Op op) {
  // Both operands are read before the result is stored, so out may be a or b itself. An out
  // shifted by some elements against an input would overwrite operands that are still to be read.
  const std::span<const A> lhs(a, static_cast<std::size_t>(n));
  const std::span<const B> rhs(b, static_cast<std::size_t>(n));
  const std::span<Out> dst(out, static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = op(lhs[i], rhs[i]);
}

// The routines whose pointers are all reported as input, followed by the count; an in-place form
// passes its first array again as out, which repeats a check that already passed.
template <typename A, typename B, typename Out, typename Op>
void CheckedZip(const char* context, const A* a, const B* b, Out* out, int n, Op op) {
  // Pointers are tested before the count, so a call with a null pointer and n = 0 reports the
  // pointer.
  CheckInputsAndCount(context, {a, b, out}, n);
  Zip(a, b, out, n, op);
}
template <typename In, typename Out, typename Op>
void CheckedMap(const char* context, const In* in, Out* out, int n, Op op) {
  CheckInputsAndCount(context, {in, out}, n);
  Map(in, out, n, op);
}
// The one-array routines that name a null destination as output.
template <typename In, typename Out, typename Op>
void CheckedMapToOutput(const char* context, const In* in, Out* out, int n, Op op) {
  CheckInputOutputCount(context, in, out, n);
  Map(in, out, n, op);
}

// A counting reduction rather than an early exit, so that it vectorises.
template <typename T, typename Pred>
unsigned CountIf(const T* p, int n, Pred pred) {
  const std::span<const T> values(p, static_cast<std::size_t>(n));
  unsigned count = 0;
  for (std::size_t i = 0; i < values.size(); ++i) count += pred(values[i]) ? 1U : 0U;
  return count;
}

// VOLK's complex type has the layout of CJComplex: two floats, real part first.
lv_32fc_t* AsVolk(CJComplex* p) { return reinterpret_cast<lv_32fc_t*>(p); }
const lv_32fc_t* AsVolk(const CJComplex* p) { return reinterpret_cast<const lv_32fc_t*>(p); }

// Generic, so that one lambda serves float and CJComplex through the operators of the element
// type.
constexpr auto kAdd = [](auto x, auto y) { return x + y; };
constexpr auto kSub = [](auto x, auto y) { return x - y; };
constexpr auto kMul = [](auto x, auto y) { return x * y; };
// Scales the two parts directly, without widening y to a complex number.
constexpr auto kMulByReal = [](CJComplex x, float y) { return CJComplex(x.re * y, x.im * y); };

// Forms every quotient first and only then reports whether any divisor was zero, so that the
// out-of-place form leaves all results in place when it fails.
bool DivideFloat(const float* a, const float* b, float* out, int n) {
  // b is scanned after out has been written, so out must not overlap b: the scan would then test
  // quotients instead of divisors. The same holds for DivideComplex.
  Zip(a, b, out, n, [](float x, float y) { return x / y; });
  return CountIf(b, n, [](float d) { return d == 0.0f; }) > 0;
}

// a * conj(b) / |b|^2 in single precision: a zero divisor gives NaN in both parts (unlike
// CJComplex::operator/, which gives 0).
bool DivideComplex(const CJComplex* a, const CJComplex* b, CJComplex* out, int n) {
  Zip(a, b, out, n, [](CJComplex x, CJComplex y) {
    // For (1 + 2i) / (3 + 4i), d is 25, the real part (3 + 8) / 25 = 0.44 and the imaginary part
    // (6 - 4) / 25 = 0.08.
    const float d = y.re * y.re + y.im * y.im;
    return CJComplex((x.re * y.re + x.im * y.im) / d, (x.im * y.re - x.re * y.im) / d);
  });
  // Tests the same squared magnitude that the loop divides by, not the parts. A divisor of 1e-30 +
  // 0i squares to 1e-60, which underflows to 0 in float, and so it counts as zero although its
  // real part is not.
  return CountIf(b, n, [](CJComplex d) { return d.re * d.re + d.im * d.im == 0.0f; }) > 0;
}

// Nearest integer with halves to even, saturated, NaN to 0. Adding and subtracting 1.5 * 2^(p-1)
// rounds a value of at most 2^(p-2) in magnitude to an integer in the default rounding mode
// (ties to even), branch-free, so the conversion loops vectorise.
static_assert(FLT_EVAL_METHOD == 0,
              "the rounding shift needs float arithmetic without excess precision");
template <typename Int, typename Real>
Int RoundHalfEvenSaturated(Real x) {
  // Both limits are exact in Real for the pairs used below, float to int16 and double to int32.
  // After clamping, 40000.0f is 32767, and the final cast cannot overflow.
  constexpr Real lowest = static_cast<Real>(std::numeric_limits<Int>::min());
  constexpr Real highest = static_cast<Real>(std::numeric_limits<Int>::max());
  // For float the shift is 1.5 * 2^23 = 12582912, where neighbouring floats lie 1 apart, so the
  // addition itself rounds: 2.5 gives 12582914.5, which goes to the even 12582914 and back to 2,
  // while 3.5 goes to 4. The factor 1.5 keeps sums with negative values in that same range.
  constexpr Real shift =
      Real(1.5) * static_cast<Real>(1ULL << (std::numeric_limits<Real>::digits - 1));
  // shift / 3 is the 2^(p-2) limit: 32767 lies below 4194304 for float, whereas an int32 target
  // from float would be refused at compile time.
  static_assert(highest < shift / 3, "integer range too wide for the rounding shift");
  // A NaN passes both bounds and is then replaced by 0.
  const Real clamped = std::min(std::max(x, lowest), highest);
  // Only a NaN differs from itself. It gets this far because x is the first argument of max;
  // max(lowest, x) would return lowest, and a NaN would come out as the smallest integer.
  const Real finite = clamped == clamped ? clamped : Real(0);
  // The order of the two operations does the rounding. Compiler options that allow floating-point
  // regrouping, such as -ffast-math, could cancel the shift and leave plain truncation.
  return static_cast<Int>((finite + shift) - shift);
}

template <typename T>
void CopyChecked(const T* src, T* dst, int n) {
  // The pointers are checked even when n is 0 or negative; such a count then copies nothing and
  // raises no error.
  CheckInputs("CJArrayMath::CopyArray", {src, dst});
  // memmove allows src and dst to overlap, so elements can be shifted within one buffer.
  if (n > 0) std::memmove(dst, src, static_cast<std::size_t>(n) * sizeof(T));
}

template <typename In, typename Out, typename Op>
void ConvertChecked(const In* src, Out* dst, int n, Op op) {
  // Unlike CopyChecked, this needs separate arrays when the element sizes differ: a double written
  // at index 0 would cover floats 0 and 1 before float 1 is read.
  CheckInputs("CJArrayMath::CopyArray", {src, dst});
  if (n > 0) Map(src, dst, n, op);
}

template <typename T>
void ZeroChecked(T* dst, int n) {
  CheckInputs("CJArrayMath::ZeroFill", {dst});
  if (n > 0) std::fill_n(dst, n, T{});
}

}  // namespace

// ---- Allocation ---------------------------------------------------------------------------------

float* CJArrayMath::AllocFloat(int n) { return AllocAligned<float>(n, "CJArrayMath::AllocFloat"); }
CJComplex* CJArrayMath::AllocComplex(int n) {
  return AllocAligned<CJComplex>(n, "CJArrayMath::AllocComplex");
}
double* CJArrayMath::AllocDouble(int n) {
  return AllocAligned<double>(n, "CJArrayMath::AllocDouble");
}
std::int16_t* CJArrayMath::AllocShortInt(int n) {
  return AllocAligned<std::int16_t>(n, "CJArrayMath::AllocShortInt");
}
CJIComplex* CJArrayMath::AllocIComplex(int n) {
  return AllocAligned<CJIComplex>(n, "CJArrayMath::AllocIComplex");
}
CJArrayMath::Byte* CJArrayMath::AllocChar(int n) {
  return AllocAligned<Byte>(n, "CJArrayMath::AllocChar");
}
void CJArrayMath::Free(void* p) { CWLargeBlockReserve::Process().Free(p); }

std::size_t CJArrayMath::GetLargestAllocationBytes() {
  return gLargestAllocationBytes.load(std::memory_order_relaxed);
}
// An allocation running on another thread may land on either side of the reset, so an exact figure
// needs a moment when no other thread allocates.
void CJArrayMath::ResetLargestAllocation() { gLargestAllocationBytes.store(0, std::memory_order_relaxed); }

// ---- Element-wise arithmetic --------------------------------------------------------------------
// The in-place forms that cannot fail work directly in place: the result is the same as going
// through a temporary, without its allocation and copy.

void CJArrayMath::ArrayAdd(float* a, const float* b, int n) {
  CheckedZip("CJArrayMath::ArrayAdd", a, b, a, n, kAdd);
}
void CJArrayMath::ArrayAdd(const float* a, const float* b, float* out, int n) {
  CheckedZip("CJArrayMath::ArrayAdd", a, b, out, n, kAdd);
}
void CJArrayMath::ArrayAdd(CJComplex* a, const CJComplex* b, int n) {
  CheckedZip("CJArrayMath::ArrayAdd", a, b, a, n, kAdd);
}
void CJArrayMath::ArrayAdd(const CJComplex* a, const CJComplex* b, CJComplex* out, int n) {
  CheckedZip("CJArrayMath::ArrayAdd", a, b, out, n, kAdd);
}

void CJArrayMath::ArrayDiff(const float* a, const float* b, float* out, int n) {
  CheckedZip("CJArrayMath::ArrayDiff", a, b, out, n, kSub);
}
void CJArrayMath::ArrayDiff(CJComplex* a, const CJComplex* b, int n) {
  CheckedZip("CJArrayMath::ArrayDiff", a, b, a, n, kSub);
}
void CJArrayMath::ArrayDiff(const CJComplex* a, const CJComplex* b, CJComplex* out, int n) {
  CheckedZip("CJArrayMath::ArrayDiff", a, b, out, n, kSub);
}

void CJArrayMath::ArrayMult(float* a, const float* b, int n) {
  CheckedZip("CJArrayMath::ArrayMult", a, b, a, n, kMul);
}
void CJArrayMath::ArrayMult(const float* a, const float* b, float* out, int n) {
  CheckedZip("CJArrayMath::ArrayMult", a, b, out, n, kMul);
}
// a is operand and output at once here, so whatever kernel the called form uses must stay correct
// in place.
void CJArrayMath::ArrayMult(CJComplex* a, const CJComplex* b, int n) {
  ArrayMult(a, b, a, n);
}
void CJArrayMath::ArrayMult(const CJComplex* a, const CJComplex* b, CJComplex* out, int n) {
  // The plain volk_ entry tests the alignment of the pointers and picks a matching kernel, so a
  // pointer into the middle of a buffer is accepted too.
  CheckInputsAndCount("CJArrayMath::ArrayMult", {a, b, out}, n);
  // VOLK: about 1.4x our loop at 64k points, to the same rounding.
  if (n > 0) volk_32fc_x2_multiply_32fc(AsVolk(out), AsVolk(a), AsVolk(b), static_cast<unsigned>(n));
}
void CJArrayMath::ArrayMult(const CJComplex* a, const float* b, CJComplex* out, int n) {
  constexpr const char* context = "CJArrayMath::ArrayMult";
  // Spelled out instead of using CheckedZip because a null out is reported as output data here,
  // while the complex product above reports it as input.
  CheckInputs(context, {a, b});
  CheckOutput(context, out);
  CheckCount(context, n);
  Zip(a, b, out, n, kMulByReal);
}

void CJArrayMath::ArrayDiv(float* a, const float* b, int n) {
  constexpr const char* context = "CJArrayMath::ArrayDiv";
  CheckInputsAndCount(context, {a, b}, n);
  try {
    // A zero divisor anywhere must leave all of a as it was. For a = {6, 8} and b = {2, 0} the
    // temporary holds 3 and infinity, the throw skips the copy back, and a is still {6, 8}.
    InPlaceThroughTemporary(a, n, [&](float* quotients) {
      // The context is null because the handler below adds the trail line; passing it here as well
      // would name ArrayDiv twice.
      if (DivideFloat(a, b, quotients, n)) ThrowNumericFailure(nullptr);
    });
  }
  CJ_RETHROW_WITH(context)
}
void CJArrayMath::ArrayDiv(CJComplex* a, const CJComplex* b, int n) {
  constexpr const char* context = "CJArrayMath::ArrayDiv";
  CheckInputsAndCount(context, {a, b}, n);
  try {
    InPlaceThroughTemporary(a, n, [&](CJComplex* quotients) {
      if (DivideComplex(a, b, quotients, n)) ThrowNumericFailure(nullptr);
    });
  }
  CJ_RETHROW_WITH(context)
}
void CJArrayMath::ArrayDiv(const CJComplex* a, const CJComplex* b, CJComplex* out, int n) {
  constexpr const char* context = "CJArrayMath::ArrayDiv";
  CheckInputsAndCount(context, {a, b, out}, n);
  // No handler surrounds this form, so the error receives the context directly. It needs no
  // temporary, since a and b are not written as long as out is a separate array.
  if (DivideComplex(a, b, out, n)) ThrowNumericFailure(context);
}

// ---- Operations with a scalar -------------------------------------------------------------------

void CJArrayMath::ArrayScalarAdd(float* data, float value, int n) {
  CheckedMap("CJArrayMath::ArrayScalarAdd", data, data, n, [value](float x) { return x + value; });
}
void CJArrayMath::ArrayScalarAdd(const float* in, float value, float* out, int n) {
  CheckedMap("CJArrayMath::ArrayScalarAdd", in, out, n, [value](float x) { return x + value; });
}
void CJArrayMath::ArrayScalarAdd(double* data, double value, int n) {
  CheckedMap("CJArrayMath::ArrayScalarAdd", data, data, n, [value](double x) { return x + value; });
}

void CJArrayMath::ArrayScalarSub(const CJComplex* in, const CJComplex& value, CJComplex* out,
                                 int n) {
  constexpr const char* context = "CJArrayMath::ArrayScalarSub";
  CheckInputsAndCount(context, {in}, n);
  // Checked after the count, so a call with a null out and n = 0 reports the count, the reverse of
  // CheckInputOutputCount.
  CheckOutput(context, out);
  // value may refer to an element of the array being written. Without a copy, subtracting data[0]
  // from data in place would set data[0] to 0 and then subtract 0 from all the others.
  const CJComplex v = value;
  Map(in, out, n, [v](CJComplex x) { return x - v; });
}

void CJArrayMath::ArrayScalarMult(float* data, float value, int n) {
  CheckedMap("CJArrayMath::ArrayScalarMult", data, data, n, [value](float x) { return x * value; });
}
void CJArrayMath::ArrayScalarMult(const float* in, float value, float* out, int n) {
  CheckedMap("CJArrayMath::ArrayScalarMult", in, out, n, [value](float x) { return x * value; });
}
void CJArrayMath::ArrayScalarMult(double* data, double value, int n) {
  CheckedMap("CJArrayMath::ArrayScalarMult", data, data, n,
             [value](double x) { return x * value; });
}
// Passes the real factor on as value + 0i, so checks and loop exist once, in the complex overload.
void CJArrayMath::ArrayScalarMult(CJComplex* data, float value, int n) {
  ArrayScalarMult(data, CJComplex(value, 0.0f), n);
}
void CJArrayMath::ArrayScalarMult(CJComplex* data, const CJComplex& value, int n) {
  // The capture makes a copy of the factor, which may be data[0] itself, as in ArrayScalarSub.
  CheckedMap("CJArrayMath::ArrayScalarMult", data, data, n,
             [v = value](CJComplex x) { return x * v; });
}
void CJArrayMath::ArrayScalarMult(const CJComplex* in, const CJComplex& value, CJComplex* out,
                                  int n) {
  CheckedMapToOutput("CJArrayMath::ArrayScalarMult", in, out, n,
                     [v = value](CJComplex x) { return x * v; });
}
void CJArrayMath::ArrayScalarMult(const CJComplex* in, float value, CJComplex* out, int n) {
  ArrayScalarMult(in, CJComplex(value, 0.0f), out, n);
}

// ---- One-array operations -----------------------------------------------------------------------

void CJArrayMath::Abs(const float* in, float* out, int n) {
  CheckedMapToOutput("CJArrayMath::Abs", in, out, n, [](float x) { return std::fabs(x); });
}
void CJArrayMath::Abs(double* data, int n) {
  CheckedMap("CJArrayMath::Abs", data, data, n, [](double x) { return std::fabs(x); });
}
void CJArrayMath::Conjugate(const CJComplex* in, CJComplex* out, int n) {
  CheckedMapToOutput("CJArrayMath::Conjugate", in, out, n,
                     [](CJComplex x) { return CJComplex(x.re, -x.im); });
}
void CJArrayMath::Magnitude(const CJComplex* in, float* out, int n) {
  // 3 + 4i gives 5. The squares are summed in float, so a part above about 1.8e19 overflows the
  // sum and gives infinity although the true magnitude would fit.
  CheckInputOutputCount("CJArrayMath::Magnitude", in, out, n);
  // VOLK: about 1.8x our loop at 64k points, the same sqrt of the single-precision sum.
  if (n > 0) volk_32fc_magnitude_32f(out, AsVolk(in), static_cast<unsigned>(n));
}
void CJArrayMath::MagSqr(const CJComplex* in, float* out, int n) {
  // The sum without the root: 3 + 4i gives 25. It overflows at the same size of input as
  // Magnitude.
  CheckedMapToOutput("CJArrayMath::MagSqr", in, out, n,
                     [](CJComplex x) { return x.re * x.re + x.im * x.im; });
}

// ---- Copies and conversions ---------------------------------------------------------------------

void CJArrayMath::CopyArray(const Byte* src, Byte* dst, int n) { CopyChecked(src, dst, n); }
void CJArrayMath::CopyArray(const float* src, float* dst, int n) { CopyChecked(src, dst, n); }
void CJArrayMath::CopyArray(const double* src, double* dst, int n) { CopyChecked(src, dst, n); }
void CJArrayMath::CopyArray(const CJComplex* src, CJComplex* dst, int n) {
  CopyChecked(src, dst, n);
}
void CJArrayMath::CopyArray(const CJIComplex* src, CJIComplex* dst, int n) {
  CopyChecked(src, dst, n);
}
void CJArrayMath::CopyArray(const std::int32_t* src, std::int32_t* dst, int n) {
  CopyChecked(src, dst, n);
}

void CJArrayMath::CopyArray(const float* src, double* dst, int n) {
  ConvertChecked(src, dst, n, [](float x) { return static_cast<double>(x); });
}
// No scaling takes place: -32768 becomes -32768.0f, not -1.0f. Each int16 value is exact in float.
void CJArrayMath::CopyArray(const std::int16_t* src, float* dst, int n) {
  ConvertChecked(src, dst, n, [](std::int16_t x) { return static_cast<float>(x); });
}
// A float carries 24 significant bits, so larger integers may be rounded: 16777217 becomes
// 16777216.
void CJArrayMath::CopyArray(const std::int32_t* src, float* dst, int n) {
  ConvertChecked(src, dst, n, [](std::int32_t x) { return static_cast<float>(x); });
}
void CJArrayMath::CopyArray(const float* re, CJComplex* dst, int n) {
  ConvertChecked(re, dst, n, [](float x) { return CJComplex(x, 0.0f); });
}
void CJArrayMath::CopyArray(const float* re, const float* im, CJComplex* dst, int n) {
  CheckInputs("CJArrayMath::CopyArray", {re, im, dst});
  if (n > 0) Zip(re, im, dst, n, [](float x, float y) { return CJComplex(x, y); });
}
// Keeps the real parts and drops the imaginary ones.
void CJArrayMath::CopyArray(const CJComplex* src, float* re, int n) {
  ConvertChecked(src, re, n, [](CJComplex x) { return x.re; });
}
void CJArrayMath::CopyArray(const CJComplex* src, float* re, float* im, int n) {
  CheckInputs("CJArrayMath::CopyArray", {src, re, im});
  if (n > 0) {
    // Two passes over src, so re must not overlap it: the first pass would overwrite parts that
    // the second still has to read.
    Map(src, re, n, [](CJComplex x) { return x.re; });
    Map(src, im, n, [](CJComplex x) { return x.im; });
  }
}
// Converts without scaling, so samples between -1 and 1 must be multiplied up before the call, or
// they collapse to -1, 0 and 1.
void CJArrayMath::CopyArray(const float* src, std::int16_t* dst, int n) {
  ConvertChecked(src, dst, n, [](float x) { return RoundHalfEvenSaturated<std::int16_t>(x); });
}
void CJArrayMath::CopyArray(const double* src, std::int32_t* dst, int n) {
  ConvertChecked(src, dst, n, [](double x) { return RoundHalfEvenSaturated<std::int32_t>(x); });
}

// ---- Fills --------------------------------------------------------------------------------------

void CJArrayMath::ValueFill(float value, float* dst, int n) {
  // A count below 1 is an error here, whereas ZeroFill accepts it and does nothing.
  CheckInputsAndCount("CJArrayMath::ValueFill", {dst}, n);
  std::fill_n(dst, n, value);
}
void CJArrayMath::ValueFill(float value, CJComplex* dst, int n) {
  CheckInputsAndCount("CJArrayMath::ValueFill", {dst}, n);
  std::fill_n(dst, n, CJComplex(value, 0.0f));
}
void CJArrayMath::ZeroFill(Byte* dst, int n) { ZeroChecked(dst, n); }
void CJArrayMath::ZeroFill(std::int32_t* dst, int n) { ZeroChecked(dst, n); }
void CJArrayMath::ZeroFill(float* dst, int n) { ZeroChecked(dst, n); }
void CJArrayMath::ZeroFill(double* dst, int n) { ZeroChecked(dst, n); }
void CJArrayMath::ZeroFill(CJComplex* dst, int n) { ZeroChecked(dst, n); }
void CJArrayMath::ZeroFill(CJIComplex* dst, int n) { ZeroChecked(dst, n); }
// Clears the elements first to last, both included: 2 and 4 clear three elements. Neither index is
// checked against the array, so the caller must keep first at 0 or above and last below the size.
void CJArrayMath::ZeroFill(CJComplex* data, int first, int last) {
  CheckInputs("CJArrayMath::ZeroFill", {data});
  // An empty range is written as last = first - 1 and ends here without an error.
  if (last < first) return;
  // Widened before the subtraction: a range from 0 to 2147483647 has 2147483648 elements, one more
  // than an int can hold.
  const auto count = static_cast<std::int64_t>(last) - first + 1;
  std::fill_n(data + first, count, CJComplex{});
}
