/*
 * Checks the CJArrayMath array routines for their results and for how they fail. A table pairs
 * each listed overload with its ordered argument checks, and one loop breaks those checks from
 * every position onward to prove message, order and trail. Allocation tests follow, covering
 * alignment, failure and a recorded maximum that outlives a single test and so must be reset
 * first. The arithmetic tests share a fixture of repeatable pseudo-random data and compare against
 * scalar references, exactly where one rounding is involved and within a tolerance for most
 * complex work. Conversions and fills use hand-picked edge values and check the neighbours of the
 * range.
 */
#include "core/CJArrayMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "core/ArrayMathChecks.h"
#include "core/CJError.h"
#include "support/ErrorExpectations.h"

namespace {

using M = CJArrayMath;
using Byte = CJArrayMath::Byte;

// The three messages are compared as whole strings, so a change of wording or punctuation in the
// library has to be repeated here.
constexpr char kMathIn[] = "Null pointer to input data.";
constexpr char kMathOut[] = "Null pointer to output data.";
constexpr char kMathCount[] = "Invalid number of input points.";
// Length of every buffer in Buffers and the one valid count the argument checks pass, so a routine
// given good arguments stays inside its arrays.
constexpr int kLen = 8;
constexpr float kMathNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMathInf = std::numeric_limits<float>::infinity();

// Compares representations because == treats 0 and -0 as equal and a NaN as unequal even to
// itself.
bool SameBits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// ---- The common argument checks of every routine ------------------------------------------------

// Buffers of every element type the routines take, filled with non-zero values so that no routine
// fails for a reason other than the argument under test.
struct Buffers {
  // Separate arrays of one type let a routine receive distinct operands and destination, so the
  // argument checks are never run on overlapping memory.
  float f0[kLen], f1[kLen], f2[kLen];
  double d0[kLen], d1[kLen];
  CJComplex c0[kLen], c1[kLen], c2[kLen];
  CJIComplex ic0[kLen], ic1[kLen];
  std::int16_t s0[kLen];
  std::int32_t i0[kLen], i1[kLen];
  Byte y0[kLen], y1[kLen];

  Buffers() {
    // Every byte becomes 0x3f, which makes each float about 0.747, each double about 0.00048 and
    // each 16-bit integer 16191. All are finite and non-zero, so a division cannot fail on its
    // divisor.
    std::memset(static_cast<void*>(this), 0x3f, sizeof *this);
  }
};

// Hands a routine its buffer, or null for the arguments in the mask.
struct Nulls {
  // Bit i set means pointer argument i is replaced by null; a mask of 5, binary 101, nulls
  // arguments 0 and 2 and leaves argument 1 alone.
  unsigned mask;
  template <typename T>
  T* operator()(int argument, T* p) const {
    // The null comes back as a T*, not as a bare nullptr, so overload resolution picks the same
    // routine whether or not the argument is masked.
    return ((mask >> argument) & 1U) != 0 ? nullptr : p;
  }
};

// Negative so that it cannot collide with a pointer index. It has to be sorted out before any
// shift by the argument, since shifting by a negative amount is undefined.
constexpr int kCountStep = -1;
struct Step {
  int argument;  // pointer argument index, or kCountStep
  const char* message;
};
// One row of the argument table. The index given to Nulls inside call must agree with
// Step::argument in order, otherwise the loop would null one pointer and expect the message of
// another.
struct RoutineChecks {
  const char* context;      // the routine's trail line
  std::vector<Step> order;  // the checks in the order the routine makes them
  std::function<void(Buffers&, Nulls, int)> call;
};

// The usual order: every pointer as input, then (when checked) the count.
std::vector<Step> Inputs(int pointers, bool thenCount = true) {
  // Inputs(2) yields pointer 0, pointer 1, then the count. With thenCount false the count step is
  // left out, which also tells the test loop that counts of zero and below must be accepted.
  std::vector<Step> steps;
  for (int i = 0; i < pointers; ++i) steps.push_back({i, kMathIn});
  if (thenCount) steps.push_back({kCountStep, kMathCount});
  return steps;
}
// Differs from Inputs(2) only in the message for pointer 1, which these routines report as output
// rather than input.
const std::vector<Step> kInOutCount = {{0, kMathIn}, {1, kMathOut}, {kCountStep, kMathCount}};

// Builds one row per overload. Overloads of a routine share a trail line, so a failure is told
// apart by its row number; rows whose order is written out in full are those that fit neither
// Inputs nor kInOutCount.
std::vector<RoutineChecks> AllRoutines() {
  using B = Buffers;
  using N = Nulls;
  const char* add = "CJArrayMath::ArrayAdd";
  const char* diff = "CJArrayMath::ArrayDiff";
  const char* mult = "CJArrayMath::ArrayMult";
  const char* div = "CJArrayMath::ArrayDiv";
  const char* sAdd = "CJArrayMath::ArrayScalarAdd";
  const char* sMult = "CJArrayMath::ArrayScalarMult";
  const char* copy = "CJArrayMath::CopyArray";
  const char* zero = "CJArrayMath::ZeroFill";
  // Lambdas that need v capture it by value, because the returned rows outlive this function's
  // locals. The context pointers may be kept as they are, since string literals live for the whole
  // program.
  const CJComplex v(2.0f, -1.0f);
  return {
      {add, Inputs(2), [](B& b, N z, int n) { M::ArrayAdd(z(0, b.f0), z(1, b.f1), n); }},
      {add, Inputs(3),
       [](B& b, N z, int n) { M::ArrayAdd(z(0, b.f0), z(1, b.f1), z(2, b.f2), n); }},
      {add, Inputs(2), [](B& b, N z, int n) { M::ArrayAdd(z(0, b.c0), z(1, b.c1), n); }},
      {add, Inputs(3),
       [](B& b, N z, int n) { M::ArrayAdd(z(0, b.c0), z(1, b.c1), z(2, b.c2), n); }},
      {diff, Inputs(3),
       [](B& b, N z, int n) { M::ArrayDiff(z(0, b.f0), z(1, b.f1), z(2, b.f2), n); }},
      {diff, Inputs(2), [](B& b, N z, int n) { M::ArrayDiff(z(0, b.c0), z(1, b.c1), n); }},
      {diff, Inputs(3),
       [](B& b, N z, int n) { M::ArrayDiff(z(0, b.c0), z(1, b.c1), z(2, b.c2), n); }},
      {mult, Inputs(2), [](B& b, N z, int n) { M::ArrayMult(z(0, b.f0), z(1, b.f1), n); }},
      {mult, Inputs(3),
       [](B& b, N z, int n) { M::ArrayMult(z(0, b.f0), z(1, b.f1), z(2, b.f2), n); }},
      {mult, Inputs(2), [](B& b, N z, int n) { M::ArrayMult(z(0, b.c0), z(1, b.c1), n); }},
      {mult, Inputs(3),
       [](B& b, N z, int n) { M::ArrayMult(z(0, b.c0), z(1, b.c1), z(2, b.c2), n); }},
      {mult, {{0, kMathIn}, {1, kMathIn}, {2, kMathOut}, {kCountStep, kMathCount}},
       [](B& b, N z, int n) { M::ArrayMult(z(0, b.c0), z(1, b.f1), z(2, b.c2), n); }},
      {div, Inputs(2), [](B& b, N z, int n) { M::ArrayDiv(z(0, b.f0), z(1, b.f1), n); }},
      {div, Inputs(2), [](B& b, N z, int n) { M::ArrayDiv(z(0, b.c0), z(1, b.c1), n); }},
      {div, Inputs(3),
       [](B& b, N z, int n) { M::ArrayDiv(z(0, b.c0), z(1, b.c1), z(2, b.c2), n); }},

      {sAdd, Inputs(1), [](B& b, N z, int n) { M::ArrayScalarAdd(z(0, b.f0), 1.0f, n); }},
      {sAdd, Inputs(2),
       [](B& b, N z, int n) { M::ArrayScalarAdd(z(0, b.f0), 1.0f, z(1, b.f1), n); }},
      {sAdd, Inputs(1), [](B& b, N z, int n) { M::ArrayScalarAdd(z(0, b.d0), 1.0, n); }},
      {"CJArrayMath::ArrayScalarSub", {{0, kMathIn}, {kCountStep, kMathCount}, {1, kMathOut}},
       [v](B& b, N z, int n) { M::ArrayScalarSub(z(0, b.c0), v, z(1, b.c1), n); }},
      {sMult, Inputs(1), [](B& b, N z, int n) { M::ArrayScalarMult(z(0, b.f0), 2.0f, n); }},
      {sMult, Inputs(2),
       [](B& b, N z, int n) { M::ArrayScalarMult(z(0, b.f0), 2.0f, z(1, b.f1), n); }},
      {sMult, Inputs(1), [](B& b, N z, int n) { M::ArrayScalarMult(z(0, b.d0), 2.0, n); }},
      {sMult, Inputs(1), [](B& b, N z, int n) { M::ArrayScalarMult(z(0, b.c0), 2.0f, n); }},
      {sMult, Inputs(1), [v](B& b, N z, int n) { M::ArrayScalarMult(z(0, b.c0), v, n); }},
      {sMult, kInOutCount,
       [v](B& b, N z, int n) { M::ArrayScalarMult(z(0, b.c0), v, z(1, b.c1), n); }},
      {sMult, kInOutCount,
       [](B& b, N z, int n) { M::ArrayScalarMult(z(0, b.c0), 2.0f, z(1, b.c1), n); }},

      {"CJArrayMath::Abs", kInOutCount,
       [](B& b, N z, int n) { M::Abs(z(0, b.f0), z(1, b.f1), n); }},
      {"CJArrayMath::Abs", Inputs(1), [](B& b, N z, int n) { M::Abs(z(0, b.d0), n); }},
      {"CJArrayMath::Conjugate", kInOutCount,
       [](B& b, N z, int n) { M::Conjugate(z(0, b.c0), z(1, b.c1), n); }},
      {"CJArrayMath::Magnitude", kInOutCount,
       [](B& b, N z, int n) { M::Magnitude(z(0, b.c0), z(1, b.f1), n); }},
      {"CJArrayMath::MagSqr", kInOutCount,
       [](B& b, N z, int n) { M::MagSqr(z(0, b.c0), z(1, b.f1), n); }},

      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.y0), z(1, b.y1), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.f0), z(1, b.f1), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.d0), z(1, b.d1), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.c0), z(1, b.c1), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.ic0), z(1, b.ic1), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.i0), z(1, b.i1), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.f0), z(1, b.d0), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.s0), z(1, b.f1), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.i0), z(1, b.f1), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.f0), z(1, b.c1), n); }},
      {copy, Inputs(3, false),
       [](B& b, N z, int n) { M::CopyArray(z(0, b.f0), z(1, b.f1), z(2, b.c2), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.c0), z(1, b.f1), n); }},
      {copy, Inputs(3, false),
       [](B& b, N z, int n) { M::CopyArray(z(0, b.c0), z(1, b.f1), z(2, b.f2), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.f0), z(1, b.s0), n); }},
      {copy, Inputs(2, false), [](B& b, N z, int n) { M::CopyArray(z(0, b.d0), z(1, b.i1), n); }},

      {"CJArrayMath::ValueFill", Inputs(1),
       [](B& b, N z, int n) { M::ValueFill(1.0f, z(0, b.f0), n); }},
      {"CJArrayMath::ValueFill", Inputs(1),
       [](B& b, N z, int n) { M::ValueFill(1.0f, z(0, b.c0), n); }},
      {zero, Inputs(1, false), [](B& b, N z, int n) { M::ZeroFill(z(0, b.y0), n); }},
      {zero, Inputs(1, false), [](B& b, N z, int n) { M::ZeroFill(z(0, b.i0), n); }},
      {zero, Inputs(1, false), [](B& b, N z, int n) { M::ZeroFill(z(0, b.f0), n); }},
      {zero, Inputs(1, false), [](B& b, N z, int n) { M::ZeroFill(z(0, b.d0), n); }},
      {zero, Inputs(1, false), [](B& b, N z, int n) { M::ZeroFill(z(0, b.c0), n); }},
      {zero, Inputs(1, false), [](B& b, N z, int n) { M::ZeroFill(z(0, b.ic0), n); }},
      // A count n here stands for the points 0 .. n - 1, so n <= 0 is an empty range.
      {zero, Inputs(1, false), [](B& b, N z, int n) { M::ZeroFill(z(0, b.c0), 0, n - 1); }},
  };
}

}  // namespace

TEST(CJArrayMathChecks, EveryRoutineChecksPointersAndCountInOrderWithExactMessagesAndTrail) {
  const auto routines = AllRoutines();
  // The index is printed with each failure because the context string alone does not say which
  // overload broke.
  for (std::size_t r = 0; r < routines.size(); ++r) {
    const RoutineChecks& routine = routines[r];
    const std::size_t steps = routine.order.size();
    // Takes each check in turn as the first to fail. For the order pointer 0, count, pointer 1,
    // failing = 1 gives mask 2 and a bad count, so the count message must win over the null
    // output; failing = 2 gives mask 2 with a good count, so the output message appears.
    for (std::size_t failing = 0; failing < steps; ++failing) {
      // Every check before the failing one passes, it and every later one fails, so the error
      // proves both the message and the order.
      unsigned mask = 0;
      // Stays false when the count is not checked at all or was already passed, and the call then
      // uses the valid kLen.
      bool badCount = false;
      for (std::size_t s = failing; s < steps; ++s) {
        // The count step has no bit in the mask, so it is recorded apart from the pointers.
        if (routine.order[s].argument == kCountStep) badCount = true;
        else mask |= 1U << routine.order[s].argument;
      }
      // A bad count is tried both as zero and as negative, so a routine that rejects only one of
      // the two is caught.
      for (const int n : badCount ? std::vector<int>{0, -1} : std::vector<int>{kLen}) {
        Buffers buffers;
        const CJError e = CatchCJError([&] { routine.call(buffers, Nulls{mask}, n); });
        // Argument errors carry code 0, which separates them from allocation failures with code 1
        // and numeric failures with code 2.
        EXPECT_EQ(e.GetCode(), 0) << "routine #" << r << " " << routine.context;
        EXPECT_EQ(e.GetMessage(), routine.order[failing].message)
            << "routine #" << r << " " << routine.context << ", check " << failing << ", n " << n;
        // Equality with a single line also proves that the error is recorded once and that no
        // inner helper adds a line of its own.
        EXPECT_EQ(e.GetCallStack(), std::string(routine.context) + "\n") << "routine #" << r;
      }
    }
    const bool countChecked = std::any_of(routine.order.begin(), routine.order.end(),
                                          [](const Step& s) { return s.argument == kCountStep; });
    // Routines without a count check must treat zero and negative counts as nothing to do, even
    // with valid pointers.
    if (!countChecked) {
      for (const int n : {0, -1}) {
        Buffers buffers;
        // The snapshot covers all the arrays, so a stray write is noticed even in a buffer the
        // routine was not given.
        const Buffers before = buffers;
        EXPECT_NO_THROW(routine.call(buffers, Nulls{0}, n)) << "routine #" << r;
        EXPECT_EQ(std::memcmp(&before, &buffers, sizeof buffers), 0) << "routine #" << r;
      }
    }
  }
}

// ---- Allocation ---------------------------------------------------------------------------------

TEST(CJArrayMathAlloc, EveryAllocatorAligns64BytesAndRefusesCountsBelowOne) {
  // The lambdas turn the differently typed results into void*, so one loop serves all allocators;
  // elementBytes restores the size that the conversion loses.
  const struct {
    const char* context;
    std::function<void*(int)> alloc;
    std::size_t elementBytes;
  } allocators[] = {
      {"CJArrayMath::AllocFloat", [](int n) -> void* { return M::AllocFloat(n); }, 4},
      {"CJArrayMath::AllocComplex", [](int n) -> void* { return M::AllocComplex(n); }, 8},
      {"CJArrayMath::AllocDouble", [](int n) -> void* { return M::AllocDouble(n); }, 8},
      {"CJArrayMath::AllocShortInt", [](int n) -> void* { return M::AllocShortInt(n); }, 2},
      {"CJArrayMath::AllocIComplex", [](int n) -> void* { return M::AllocIComplex(n); }, 4},
      {"CJArrayMath::AllocChar", [](int n) -> void* { return M::AllocChar(n); }, 1},
  };
  for (const auto& a : allocators) {
    // Counts 1, 3, 17 and 4097 give byte sizes that are not multiples of 64 for any of these
    // element types, so alignment cannot come from the request being a round size.
    for (const int n : {1, 3, 17, 1000, 4097}) {
      void* const p = a.alloc(n);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0U) << a.context << " " << n;
      // Writing all n elements lets a memory checker or the heap itself expose a block that is too
      // short.
      std::memset(p, 0xab, a.elementBytes * static_cast<std::size_t>(n));  // the whole span is ours
      M::Free(p);
    }
    // INT_MIN is the extreme case: converted to an unsigned size without a prior test it would
    // turn into a huge request instead of a plain refusal.
    for (const int n : {0, -1, INT_MIN}) {
      const CJError e = CatchCJError([&] { a.alloc(n); });
      EXPECT_EQ(e.GetCode(), 1);
      EXPECT_EQ(e.GetMessage(), "Error allocating memory.");
      EXPECT_EQ(e.GetCallStack(), std::string(a.context) + "\n");
    }
  }
  // Freeing null must be accepted, and returning normally is the whole check.
  M::Free(nullptr);
}

TEST(CJArrayMathAlloc, LargestRequestIsRecordedUntilReset) {
  // Other tests allocate too, so the record has to be cleared before its value means anything.
  M::ResetLargestAllocation();
  EXPECT_EQ(M::GetLargestAllocationBytes(), 0u);
  M::Free(M::AllocComplex(1000));  // 8000 bytes, rounded up to 8000 (a multiple of 64)
  // Ten floats take 40 bytes, well below 8000, so the record must stay. It is a maximum, neither
  // the latest request nor a sum, and freeing a block does not lower it.
  M::Free(M::AllocFloat(10));
  EXPECT_EQ(M::GetLargestAllocationBytes(), 8000u);
  // 8001 bytes need 126 blocks of 64, which is 8064, so the record holds the rounded size and not
  // the requested one.
  M::Free(M::AllocChar(8001));  // rounded up to 8064
  EXPECT_EQ(M::GetLargestAllocationBytes(), 8064u);
  M::ResetLargestAllocation();
  EXPECT_EQ(M::GetLargestAllocationBytes(), 0u);
}

// A count of 0 makes the temporary's allocation fail on demand, without exhausting memory. The
// callback must then not run and the caller's data must stay as it was.
TEST(CJArrayMathAlloc, InPlaceTemporaryFailureKeepsDataAndNamesAllocatorThenRoutine) {
  float data[3] = {1.0f, 2.0f, 3.0f};
  bool computed = false;
  const CJError e = CatchCJError([&] {
    try {
      arraymath::InPlaceThroughTemporary(data, 0, [&](float*) { computed = true; });
    }
    // The macro supplies the handler for the try block above and adds the routine's name to the
    // error on its way out.
    CJ_RETHROW_WITH("CJArrayMath::ArrayDiv")
  });
  EXPECT_EQ(e.GetCode(), 1);
  // The innermost function comes first, and each outer level appends its own line after it.
  EXPECT_EQ(e.GetCallStack(), "CJArrayMath::AllocFloat\nCJArrayMath::ArrayDiv\n");
  EXPECT_FALSE(computed);
  EXPECT_EQ(data[0], 1.0f);
}

// ---- Division by zero ---------------------------------------------------------------------------

TEST(CJArrayMathDivision, ZeroDivisorReportsCode2AndInPlaceFormsLeaveDataUnchanged) {
  constexpr int n = 19;
  float a[n], b[n];
  CJComplex ca[n], cb[n];
  for (int i = 0; i < n; ++i) {
    a[i] = static_cast<float>(i) - 4.5f;
    // Divisors cycle through 0.25, 1.25, 2.25, 3.25 and 4.25, so the element overwritten below is
    // the only zero in the array.
    b[i] = static_cast<float>(i % 5) + 0.25f;
    ca[i] = CJComplex(a[i], 1.0f);
    cb[i] = CJComplex(b[i], -0.5f);
  }
  // Negative zero is a zero divisor too, although its bits are not all clear; a test on the raw
  // bits alone would miss it.
  b[3] = -0.0f;
  cb[3] = CJComplex(0.0f, 0.0f);
  // The division forms share one failure contract, so the in-place and out-of-place calls below
  // are all held to it.
  const auto expectNumericFailure = [](const CJError& e) {
    EXPECT_EQ(e.GetCode(), 2);
    EXPECT_EQ(e.GetMessage(), "Error in Intel math library routine.");
    EXPECT_EQ(e.GetCallStack(), "CJArrayMath::ArrayDiv\n");
  };

  float aBefore[n];
  std::memcpy(aBefore, a, sizeof a);
  expectNumericFailure(CatchCJError([&] { M::ArrayDiv(a, b, n); }));
  // The bytes are compared over the whole array, so quotients stored before or after the bad
  // element would show up as well.
  EXPECT_EQ(std::memcmp(a, aBefore, sizeof a), 0);

  CJComplex caBefore[n];
  std::memcpy(caBefore, ca, sizeof ca);
  expectNumericFailure(CatchCJError([&] { M::ArrayDiv(ca, cb, n); }));
  EXPECT_EQ(std::memcmp(ca, caBefore, sizeof ca), 0);

  // The out-of-place form has written every quotient when it reports the zero divisor.
  CJComplex out[n];
  // The dividends can be used again because the in-place call above was just shown to have left
  // them unchanged.
  expectNumericFailure(CatchCJError([&] { M::ArrayDiv(ca, cb, out, n); }));
  for (int i = 0; i < n; ++i) {
    if (i == 3) {
      // Dividing by complex zero leaves both parts NaN, and the elements after it must still hold
      // proper quotients.
      EXPECT_TRUE(std::isnan(out[i].re) && std::isnan(out[i].im));
      continue;
    }
    const std::complex<double> q = std::complex<double>(ca[i].re, ca[i].im) /
                                   std::complex<double>(cb[i].re, cb[i].im);
    // The relative part follows the size of the quotient, and the absolute part keeps the bound
    // usable when one component lies near zero.
    EXPECT_NEAR(out[i].re, q.real(), 1e-5 * std::abs(q) + 1e-6) << i;
    EXPECT_NEAR(out[i].im, q.imag(), 1e-5 * std::abs(q) + 1e-6) << i;
  }
}

// ---- Arithmetic ---------------------------------------------------------------------------------

class CJArrayMathData : public ::testing::Test {
 protected:
  // An odd length so that vectorised loops also run their remainder.
  static constexpr int n = 37;
  // Runs before each TEST_F on a new fixture object, so tests may overwrite the arrays freely. The
  // constant seed makes a failure repeatable with the same standard library.
  void SetUp() override {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    for (int i = 0; i < n; ++i) {
      a[i] = u(rng);
      b[i] = u(rng);
      // The two draws may be evaluated in either order. That does no harm, because expected values
      // are computed from the stored elements and not from the sequence.
      ca[i] = CJComplex(u(rng), u(rng));
      cb[i] = CJComplex(u(rng), u(rng));
    }
  }
  // The out arrays are not filled by SetUp, so a test has to write them before reading.
  float a[n], b[n], out[n];
  CJComplex ca[n], cb[n], cout[n];
};

TEST_F(CJArrayMathData, FloatTwoArrayOperationsMatchElementwiseArithmetic) {
  // A null entry makes an empty std::function, which tests as false, so the loop skips a form that
  // the row does not supply.
  const struct {
    const char* name;
    std::function<void(const float*, const float*, float*, int)> outOfPlace;
    std::function<void(float*, const float*, int)> inPlace;
    float (*reference)(float, float);
  } cases[] = {
      {"add", [](const float* x, const float* y, float* o, int k) { M::ArrayAdd(x, y, o, k); },
       [](float* x, const float* y, int k) { M::ArrayAdd(x, y, k); },
       [](float x, float y) { return x + y; }},
      {"diff", [](const float* x, const float* y, float* o, int k) { M::ArrayDiff(x, y, o, k); },
       nullptr, [](float x, float y) { return x - y; }},
      {"mult", [](const float* x, const float* y, float* o, int k) { M::ArrayMult(x, y, o, k); },
       [](float* x, const float* y, int k) { M::ArrayMult(x, y, k); },
       [](float x, float y) { return x * y; }},
      {"div", nullptr, [](float* x, const float* y, int k) { M::ArrayDiv(x, y, k); },
       [](float x, float y) { return x / y; }},
  };
  for (const auto& c : cases) {
    if (c.outOfPlace) {
      c.outOfPlace(a, b, out, n);
      // Exact equality is possible because each element takes a single float operation, which has
      // one correctly rounded result.
      for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], c.reference(a[i], b[i])) << c.name << " " << i;
    }
    if (c.inPlace) {
      float inPlace[n];
      // The in-place form destroys its first operand, so it works on a copy and a stays available
      // for the reference.
      std::memcpy(inPlace, a, sizeof a);
      c.inPlace(inPlace, b, n);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(inPlace[i], c.reference(a[i], b[i])) << c.name << " " << i;
      }
    }
  }
  // An operand may be the destination too.
  std::memcpy(out, a, sizeof a);
  // Both operands and the destination are the same array, so each element must be read before it
  // is overwritten, giving its square.
  M::ArrayMult(out, out, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], a[i] * a[i]);
}

// A complex product or quotient takes several rounded steps, whose order and fusing may vary
// between implementations. The reference is therefore computed in double and the results are
// compared within a tolerance.
TEST_F(CJArrayMathData, ComplexTwoArrayOperationsMatchDoublePrecisionReference) {
  using Ref = std::complex<double>;
  const struct {
    const char* name;
    std::function<void(const CJComplex*, const CJComplex*, CJComplex*, int)> outOfPlace;
    std::function<void(CJComplex*, const CJComplex*, int)> inPlace;
    Ref (*reference)(Ref, Ref);
  } cases[] = {
      {"add", [](const CJComplex* x, const CJComplex* y, CJComplex* o, int k) {
         M::ArrayAdd(x, y, o, k);
       },
       [](CJComplex* x, const CJComplex* y, int k) { M::ArrayAdd(x, y, k); },
       [](Ref x, Ref y) { return x + y; }},
      {"diff", [](const CJComplex* x, const CJComplex* y, CJComplex* o, int k) {
         M::ArrayDiff(x, y, o, k);
       },
       [](CJComplex* x, const CJComplex* y, int k) { M::ArrayDiff(x, y, k); },
       [](Ref x, Ref y) { return x - y; }},
      {"mult", [](const CJComplex* x, const CJComplex* y, CJComplex* o, int k) {
         M::ArrayMult(x, y, o, k);
       },
       [](CJComplex* x, const CJComplex* y, int k) { M::ArrayMult(x, y, k); },
       [](Ref x, Ref y) { return x * y; }},
      {"div", [](const CJComplex* x, const CJComplex* y, CJComplex* o, int k) {
         M::ArrayDiv(x, y, o, k);
       },
       [](CJComplex* x, const CJComplex* y, int k) { M::ArrayDiv(x, y, k); },
       [](Ref x, Ref y) { return x / y; }},
      {"mult by real part", [](const CJComplex* x, const CJComplex* y, CJComplex* o, int k) {
         std::vector<float> real(static_cast<std::size_t>(k));
         // This overload takes a float array as its second operand, so the real parts are pulled
         // out first to fit the table's common signature; the reference multiplies by y.real() to
         // match.
         for (int i = 0; i < k; ++i) real[static_cast<std::size_t>(i)] = y[i].re;
         M::ArrayMult(x, real.data(), o, k);
       },
       nullptr, [](Ref x, Ref y) { return x * y.real(); }},
  };
  for (const auto& c : cases) {
    // Shared by both forms, so in-place and out-of-place results must meet the same bound.
    const auto check = [&](const CJComplex* got) {
      for (int i = 0; i < n; ++i) {
        const Ref want = c.reference(Ref(ca[i].re, ca[i].im), Ref(cb[i].re, cb[i].im));
        // For a result of magnitude 100 this allows about 0.0001, and for a result near zero it
        // still allows 0.000001.
        const double tolerance = 1e-6 * std::abs(want) + 1e-6;
        EXPECT_NEAR(got[i].re, want.real(), tolerance) << c.name << " " << i;
        EXPECT_NEAR(got[i].im, want.imag(), tolerance) << c.name << " " << i;
      }
    };
    // Called without a test for emptiness because every row supplies this form; a new row that
    // lacks it would need the guard used for inPlace below.
    c.outOfPlace(ca, cb, cout, n);
    check(cout);
    if (c.inPlace) {
      CJComplex inPlace[n];
      std::memcpy(inPlace, ca, sizeof ca);
      c.inPlace(inPlace, cb, n);
      check(inPlace);
    }
  }
}

TEST_F(CJArrayMathData, ScalarAndOneArrayOperations) {
  M::ArrayScalarAdd(a, 1.5f, out, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], a[i] + 1.5f);
  M::ArrayScalarMult(a, -0.25f, out, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], a[i] * -0.25f);
  std::memcpy(out, a, sizeof a);
  // The two in-place calls build on each other, so their order matters: the sum is rounded to
  // float first and then scaled, just as the expected expression does it.
  M::ArrayScalarAdd(out, 1.5f, n);
  M::ArrayScalarMult(out, 3.0f, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], (a[i] + 1.5f) * 3.0f);

  // Traced through both calls, -1 becomes -2 and then -1, 2.5 becomes 5 and then 6, and -0 stays
  // -0 and then becomes 1.
  double d[3] = {-1.0, 2.5, -0.0};
  M::ArrayScalarMult(d, 2.0, 3);
  M::ArrayScalarAdd(d, 1.0, 3);
  EXPECT_EQ(d[0], -1.0);
  EXPECT_EQ(d[1], 6.0);
  M::Abs(d, 3);
  EXPECT_EQ(d[0], 1.0);
  EXPECT_EQ(d[2], 1.0);

  const CJComplex v(0.5f, -2.0f);
  M::ArrayScalarSub(ca, v, cout, n);
  // Subtracting an imaginary part of -2 adds 2, hence the plus sign.
  for (int i = 0; i < n; ++i) EXPECT_EQ(cout[i], CJComplex(ca[i].re - 0.5f, ca[i].im + 2.0f));
  M::ArrayScalarMult(ca, v, cout, n);
  // Compared exactly with the scalar operator, so the array form has to round the way that
  // operator does.
  for (int i = 0; i < n; ++i) EXPECT_EQ(cout[i], ca[i] * v);
  M::ArrayScalarMult(ca, 2.0f, cout, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(cout[i], CJComplex(ca[i].re * 2.0f, ca[i].im * 2.0f));
  std::memcpy(cout, ca, sizeof ca);
  M::ArrayScalarMult(cout, v, n);
  M::ArrayScalarMult(cout, -3.0f, n);
  // A real factor of -3 must equal a complex product with (-3, 0): for finite data the extra terms
  // are zero and do not change the value.
  for (int i = 0; i < n; ++i) EXPECT_EQ(cout[i], (ca[i] * v) * CJComplex(-3.0f, 0.0f));

  M::Conjugate(ca, cout, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(cout[i], CJComplex(ca[i].re, -ca[i].im));
  M::MagSqr(ca, out, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], ca[i].MagSqr());
  M::Magnitude(ca, out, n);
  for (int i = 0; i < n; ++i) {
    // The hypotenuse is taken in double and then narrowed; the macro allows up to 4 units in the
    // last place for the routine's own float square root.
    EXPECT_FLOAT_EQ(out[i], static_cast<float>(std::hypot(double{ca[i].re}, double{ca[i].im})));
  }

  // The sign bit is cleared, also for -0 and NaN.
  const float signs[4] = {-3.0f, -0.0f, -kMathNaN, kMathInf};
  float magnitudes[4];
  M::Abs(signs, magnitudes, 4);
  EXPECT_EQ(magnitudes[0], 3.0f);
  // An ordinary comparison would also accept -0 here, so the bits are checked.
  EXPECT_TRUE(SameBits(magnitudes[1], 0.0f));
  EXPECT_FALSE(std::signbit(magnitudes[2]));
  EXPECT_TRUE(std::isnan(magnitudes[2]));
  EXPECT_EQ(magnitudes[3], kMathInf);
}

// ---- Copies and conversions ---------------------------------------------------------------------

TEST(CJArrayMathConvert, ToIntegersRoundHalfToEvenAndSaturate) {
  // Ties go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and 12345.5 gives 12346.
  // Values outside the 16-bit range, infinities included, stop at the nearer limit, and NaN
  // becomes 0.
  const struct { float x; std::int16_t expected; } shortCases[] = {
      {32767.4f, 32767}, {32768.0f, 32767}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 2}, {2.5f, 2},
      {-2.5f, -2}, {-1.5f, -2}, {0.49f, 0}, {-32768.4f, -32768}, {-32768.6f, -32768},
      {-1e9f, -32768}, {40000.0f, 32767}, {kMathInf, 32767}, {-kMathInf, -32768}, {kMathNaN, 0},
      {12345.5f, 12346}, {-7.0f, -7}, {0.0f, 0}, {-0.0f, 0},
  };
  constexpr int shortCount = static_cast<int>(std::size(shortCases));
  float floats[shortCount];
  std::int16_t shorts[shortCount];
  for (int i = 0; i < shortCount; ++i) floats[i] = shortCases[i].x;
  M::CopyArray(floats, shorts, shortCount);
  for (int i = 0; i < shortCount; ++i) EXPECT_EQ(shorts[i], shortCases[i].expected) << floats[i];

  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  // At the upper end 2147483646.5 ties down to the even 2147483646, while 2147483647.5 would round
  // to 2147483648 and is held at INT_MAX. At the lower end -2147483647.5 ties to -2147483648,
  // which still fits.
  const struct { double x; std::int32_t expected; } intCases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {1.5, 2}, {-1e10, INT_MIN}, {1e10, INT_MAX},
      {2147483647.4, INT_MAX}, {2147483647.5, INT_MAX}, {2147483646.5, 2147483646},
      {-2147483648.5, INT_MIN}, {-2147483647.5, -2147483648}, {dNaN, 0}, {40000.0, 40000},
      {-0.5, 0}, {0.5000001, 1},
  };
  constexpr int intCount = static_cast<int>(std::size(intCases));
  double doubles[intCount];
  std::int32_t ints[intCount];
  for (int i = 0; i < intCount; ++i) doubles[i] = intCases[i].x;
  M::CopyArray(doubles, ints, intCount);
  for (int i = 0; i < intCount; ++i) EXPECT_EQ(ints[i], intCases[i].expected) << doubles[i];
}

TEST(CJArrayMathConvert, CopiesWideningsAndComplexSplits) {
  // 1e-40 is below the smallest normal float, so it survives only if the copies do not flush
  // subnormal values to zero.
  const float re[3] = {1.5f, -2.0f, 1e-40f};
  const float im[3] = {0.25f, 3.0f, -kMathInf};
  CJComplex joined[3];
  M::CopyArray(re, im, joined, 3);
  EXPECT_EQ(joined[1], CJComplex(-2.0f, 3.0f));
  float reBack[3], imBack[3];
  M::CopyArray(joined, reBack, imBack, 3);
  // Comparing bytes proves that splitting undoes joining exactly, including for the subnormal and
  // the infinity.
  EXPECT_EQ(std::memcmp(reBack, re, sizeof re), 0);
  EXPECT_EQ(std::memcmp(imBack, im, sizeof im), 0);
  float realOnly[3];
  M::CopyArray(joined, realOnly, 3);
  EXPECT_EQ(std::memcmp(realOnly, re, sizeof re), 0);
  M::CopyArray(re, joined, 3);
  // The imaginary part held minus infinity from the earlier join, so this shows that a real-only
  // copy resets it to 0.
  EXPECT_EQ(joined[2], CJComplex(1e-40f, 0.0f));

  double widened[3];
  M::CopyArray(re, widened, 3);
  // Widening is exact, so the expected value is the float nearest to 1e-40 and not the double
  // literal 1e-40.
  EXPECT_EQ(widened[2], static_cast<double>(1e-40f));
  const std::int16_t shorts[3] = {-32768, 0, 32767};
  float fromShorts[3];
  M::CopyArray(shorts, fromShorts, 3);
  EXPECT_EQ(fromShorts[0], -32768.0f);
  EXPECT_EQ(fromShorts[2], 32767.0f);
  // 16777217 is 2^24 + 1, one more than a float can hold exactly, and the tie goes to the even
  // 16777216. INT_MAX likewise rounds up to 2^31, while INT_MIN is a power of two and converts
  // exactly.
  const std::int32_t ints[3] = {16777217, INT_MIN, INT_MAX};
  float fromInts[3];
  M::CopyArray(ints, fromInts, 3);
  EXPECT_EQ(fromInts[0], 16777216.0f);
  EXPECT_EQ(fromInts[1], -2147483648.0f);
  EXPECT_EQ(fromInts[2], 2147483648.0f);

  const CJIComplex iq[2] = {{1, -2}, {-32768, 32767}};
  CJIComplex iqCopy[2];
  M::CopyArray(iq, iqCopy, 2);
  EXPECT_EQ(iqCopy[1], iq[1]);
}

// ---- Fills --------------------------------------------------------------------------------------

TEST(CJArrayMathFill, FillsTouchExactlyTheirRange) {
  CJComplex c[8];
  // A background of ones lets the later fills show where they stop: the second covers elements 0
  // to 2 and must leave element 3 alone.
  M::ValueFill(1.0f, c, 8);
  M::ValueFill(2.5f, c, 3);
  EXPECT_EQ(c[2], CJComplex(2.5f, 0.0f));
  EXPECT_EQ(c[3], CJComplex(1.0f, 0.0f));

  // The last two arguments are the first and last index, both included. A last index below the
  // first is an empty range, so nothing changes.
  M::ZeroFill(c, 5, 4);
  EXPECT_EQ(c[4], CJComplex(1.0f, 0.0f));
  EXPECT_EQ(c[5], CJComplex(1.0f, 0.0f));
  // Equal bounds clear exactly one element, and both neighbours are checked for spill.
  M::ZeroFill(c, 5, 5);
  EXPECT_EQ(c[4], CJComplex(1.0f, 0.0f));
  EXPECT_EQ(c[5], CJComplex());
  EXPECT_EQ(c[6], CJComplex(1.0f, 0.0f));
  // Clears elements 1, 2 and 3; element 0 keeps its 2.5 and element 4 its 1, which pins down both
  // ends.
  M::ZeroFill(c, 1, 3);
  EXPECT_EQ(c[0], CJComplex(2.5f, 0.0f));
  EXPECT_EQ(c[1], CJComplex());
  EXPECT_EQ(c[3], CJComplex());
  EXPECT_EQ(c[4], CJComplex(1.0f, 0.0f));

  float f[4] = {9.0f, 9.0f, 9.0f, 9.0f};
  M::ValueFill(-1.0f, f, 3);
  // After both fills the array reads 0, 0, -1, 9, so each fill is seen to stop at its own count.
  M::ZeroFill(f, 2);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[2], -1.0f);
  EXPECT_EQ(f[3], 9.0f);
  CJIComplex iq[3] = {{1, 1}, {2, 2}, {3, 3}};
  M::ZeroFill(iq, 2);
  EXPECT_EQ(iq[1], CJIComplex{});
  // The element just past the count must keep its value, which shows that the count is in elements
  // and not in single components or bytes.
  EXPECT_EQ(iq[2], CJIComplex({3, 3}));
}
