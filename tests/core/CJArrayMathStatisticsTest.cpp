/*
 * Checks the CJArrayMath routines that reduce a block to a few numbers or rework it: sums,
 * extremes, averages, nearest index, normalisation, limits and smoothing. One table collects
 * invalid calls and passes them to ExpectErrors; the other tests pin down results by hand-worked
 * values, numpy or a direct formula. Much of the attention goes to edge cases: ties, NaN, integer
 * overflow, all-zero blocks and windows that reach past the ends. The smoothing tests build on
 * Sum, whose double accumulation is checked separately, so a fault there can show up in both
 * places.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"

namespace {

using M = CJArrayMath;

// In this group a null output array is reported with the input message as well; the rows for
// FindMaxPtByPt, LimitMaxValue and Smooth rely on it.
constexpr char kStatsIn[] = "Null pointer to input data.";
constexpr char kStatsCount[] = "Invalid number of input points.";
constexpr char kStatsKit[] = "Error in Intel math library routine.";
// Serves as a data value in some tests and in others as a filler for output arrays, where any
// element left unwritten fails its comparison because NaN equals nothing.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// An argument error (code 0) with the routine's single trail line.
#define ARG_ERROR(routine, message, expr) \
  ExpectedError { #expr, [&] { expr; }, 0, message, "CJArrayMath::" routine "\n" }

// CalcMeanStdDev accepts null result pointers as far as the argument checks go: with a count of 0
// the count is reported, and only with a valid count do they lead to code 2. FindNearestIndex has
// its own message and gives it for a null pointer whether the count is 5 or 0.
TEST(CJArrayMathStatisticsChecks, PointersInArgumentOrderThenCountWithRoutineTrail) {
  std::int32_t i[4] = {1, 2, 3, 4};
  float f[4] = {1, 2, 3, 4};
  float g[4] = {1, 2, 3, 4};
  double d[4] = {1, 2, 3, 4};
  CJComplex c[4], co[4];
  float mean = 0, sd = 0;
  int index = 0;
  // One typed null per element type lets calls to overloaded names such as Sum and Smooth resolve
  // to the intended form.
  const std::int32_t* ni = nullptr;
  std::int32_t* nio = nullptr;
  float* nf = nullptr;
  double* nd = nullptr;
  CJComplex* nc = nullptr;
  // A null pointer is reported before a bad count; the count only when every pointer is valid.
  const ExpectedError cases[] = {
      ARG_ERROR("Sum", kStatsIn, M::Sum(ni, 0)),
      ARG_ERROR("Sum", kStatsCount, M::Sum(i, 0)),
      ARG_ERROR("Sum", kStatsIn, M::Sum(static_cast<const float*>(nf), 0)),
      ARG_ERROR("Sum", kStatsCount, M::Sum(f, -1)),
      ARG_ERROR("Sum", kStatsIn, M::Sum(static_cast<const CJComplex*>(nc), 0)),
      ARG_ERROR("Sum", kStatsCount, M::Sum(c, 0)),
      ARG_ERROR("FindMax", kStatsIn, M::FindMax(nf, 0, &index)),
      ARG_ERROR("FindMax", kStatsCount, M::FindMax(f, 0, &index)),
      ARG_ERROR("FindMax", kStatsIn, M::FindMax(nd, 0)),
      ARG_ERROR("FindMax", kStatsCount, M::FindMax(d, 0)),
      ARG_ERROR("FindMaxMag", kStatsIn, M::FindMaxMag(nc, 0)),
      ARG_ERROR("FindMaxMag", kStatsCount, M::FindMaxMag(c, 0)),
      ARG_ERROR("FindMaxAbs", kStatsIn, M::FindMaxAbs(nf, 0)),
      ARG_ERROR("FindMaxAbs", kStatsCount, M::FindMaxAbs(f, 0)),
      ARG_ERROR("FindMaxPtByPt", kStatsIn, M::FindMaxPtByPt(nf, g, 0)),
      ARG_ERROR("FindMaxPtByPt", kStatsIn, M::FindMaxPtByPt(f, nf, 0)),
      ARG_ERROR("FindMaxPtByPt", kStatsCount, M::FindMaxPtByPt(f, g, 0)),
      ARG_ERROR("FindMin", kStatsIn, M::FindMin(nf, 0)),
      ARG_ERROR("FindMin", kStatsCount, M::FindMin(f, 0)),
      ARG_ERROR("FindMin", kStatsIn, M::FindMin(nd, 0, &index)),
      ARG_ERROR("FindMin", kStatsCount, M::FindMin(d, 0, &index)),
      ARG_ERROR("CalcRMSAverage", kStatsIn, M::CalcRMSAverage(nc, 0)),
      ARG_ERROR("CalcRMSAverage", kStatsCount, M::CalcRMSAverage(c, 0)),
      ARG_ERROR("CalcMagAverage", kStatsIn, M::CalcMagAverage(nc, 0)),
      ARG_ERROR("CalcMagAverage", kStatsCount, M::CalcMagAverage(c, 0)),
      ARG_ERROR("CalcMean", kStatsIn, M::CalcMean(nf, 0)),
      ARG_ERROR("CalcMean", kStatsCount, M::CalcMean(f, 0)),
      ARG_ERROR("CalcMeanStdDev", kStatsIn, M::CalcMeanStdDev(nf, 0, nullptr, nullptr)),
      ARG_ERROR("CalcMeanStdDev", kStatsCount, M::CalcMeanStdDev(f, 0, nullptr, nullptr)),
      ARG_ERROR("FindNearestIndex", "Null pointer to data.", M::FindNearestIndex(nd, 5, 1.0)),
      ARG_ERROR("FindNearestIndex", "Null pointer to data.", M::FindNearestIndex(nd, 0, 1.0)),
      ARG_ERROR("NormalizeToOne", kStatsIn, M::NormalizeToOne(nf, 0)),
      ARG_ERROR("NormalizeToOne", kStatsCount, M::NormalizeToOne(f, 0)),
      ARG_ERROR("NormalizeToOne", kStatsIn, M::NormalizeToOne(nc, 0)),
      ARG_ERROR("NormalizeToOne", kStatsCount, M::NormalizeToOne(c, 0)),
      ARG_ERROR("LimitMaxValue", kStatsIn, M::LimitMaxValue(ni, 2, i, 0)),
      ARG_ERROR("LimitMaxValue", kStatsIn, M::LimitMaxValue(i, 2, nio, 0)),
      ARG_ERROR("LimitMaxValue", kStatsCount, M::LimitMaxValue(i, 2, i, 0)),
      ARG_ERROR("LimitMaxValue", kStatsIn, M::LimitMaxValue(static_cast<const float*>(nf), 2.0f, g, 0)),
      ARG_ERROR("LimitMaxValue", kStatsIn, M::LimitMaxValue(static_cast<const float*>(f), 2.0f, nf, 0)),
      ARG_ERROR("LimitMaxValue", kStatsCount, M::LimitMaxValue(static_cast<const float*>(f), 2.0f, g, 0)),
      ARG_ERROR("LimitMaxValue", kStatsIn, M::LimitMaxValue(nf, 2.0f, 0)),
      ARG_ERROR("LimitMaxValue", kStatsCount, M::LimitMaxValue(f, 2.0f, 0)),
      ARG_ERROR("LimitMaxValue", kStatsIn, M::LimitMaxValue(nd, 2.0, 0)),
      ARG_ERROR("LimitMaxValue", kStatsCount, M::LimitMaxValue(d, 2.0, 0)),
      ARG_ERROR("LimitMinValue", kStatsIn, M::LimitMinValue(ni, 2, i, 0)),
      ARG_ERROR("LimitMinValue", kStatsIn, M::LimitMinValue(i, 2, nio, 0)),
      ARG_ERROR("LimitMinValue", kStatsCount, M::LimitMinValue(i, 2, i, 0)),
      ARG_ERROR("LimitMinValue", kStatsIn, M::LimitMinValue(static_cast<const float*>(nf), 2.0f, g, 0)),
      ARG_ERROR("LimitMinValue", kStatsIn, M::LimitMinValue(static_cast<const float*>(f), 2.0f, nf, 0)),
      ARG_ERROR("LimitMinValue", kStatsCount, M::LimitMinValue(static_cast<const float*>(f), 2.0f, g, 0)),
      ARG_ERROR("LimitMinValue", kStatsIn, M::LimitMinValue(nf, 2.0f, 0)),
      ARG_ERROR("LimitMinValue", kStatsCount, M::LimitMinValue(f, 2.0f, 0)),
      ARG_ERROR("LimitMinValue", kStatsIn, M::LimitMinValue(nd, 2.0, 0)),
      ARG_ERROR("LimitMinValue", kStatsCount, M::LimitMinValue(d, 2.0, 0)),
      ARG_ERROR("Smooth", kStatsIn, M::Smooth(nf, 0, 3)),
      ARG_ERROR("Smooth", kStatsCount, M::Smooth(f, 0, 3)),
      ARG_ERROR("Smooth", kStatsIn, M::Smooth(static_cast<const float*>(nf), g, 0, 3)),
      ARG_ERROR("Smooth", kStatsIn, M::Smooth(static_cast<const float*>(f), nf, 0, 3)),
      ARG_ERROR("Smooth", kStatsCount, M::Smooth(static_cast<const float*>(f), g, 0, 3)),
      ARG_ERROR("Smooth", kStatsIn, M::Smooth(static_cast<const CJComplex*>(nc), co, 0, 3)),
      ARG_ERROR("Smooth", kStatsIn, M::Smooth(static_cast<const CJComplex*>(c), nc, 0, 3)),
      ARG_ERROR("Smooth", kStatsCount, M::Smooth(static_cast<const CJComplex*>(c), co, -2, 3)),
      // The sample deviation needs two points and both result pointers: a numeric failure (code 2).
      {"std dev of one point", [&] { M::CalcMeanStdDev(f, 1, &mean, &sd); }, 2, kStatsKit,
       "CJArrayMath::CalcMeanStdDev\n"},
      {"std dev without mean", [&] { M::CalcMeanStdDev(f, 4, nullptr, &sd); }, 2, kStatsKit,
       "CJArrayMath::CalcMeanStdDev\n"},
      {"std dev without deviation", [&] { M::CalcMeanStdDev(f, 4, &mean, nullptr); }, 2, kStatsKit,
       "CJArrayMath::CalcMeanStdDev\n"},
  };
  ExpectErrors(cases);
}

#undef ARG_ERROR

// ---- Sums -----------------------------------------------------------------------------------------

TEST(CJArrayMathSums, IntegerSumSaturatesOnlyTheFinalValue) {
  // The third row tells final clamping from clamping at each addition: the latter would stop at
  // INT_MAX and then fall to 0. In the fourth the running total goes down to -2^32 and comes back
  // to -2147483647, which fits and must be returned unclamped.
  const struct {
    std::vector<std::int32_t> values;
    std::int32_t sum;
  } cases[] = {
      {{INT_MAX, 1}, INT_MAX},
      {{INT_MIN, -1, -5}, INT_MIN},
      {{INT_MAX, INT_MAX, -INT_MAX}, INT_MAX},     // 64-bit accumulation: no wrap on the way
      {{INT_MIN, INT_MIN, INT_MAX, 2}, INT_MIN + 1},
      {{-3, 7, 11}, 15},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(M::Sum(c.values.data(), static_cast<int>(c.values.size())), c.sum);
  }
}

TEST(CJArrayMathSums, FloatAndComplexSumsAccumulateInDoublePrecision) {
  // In single precision 1e8 + 1 is 1e8 and the 1 would be lost.
  const float values[] = {1e8f, 1.0f, -1e8f, 0.25f};
  // The exact total is 1 + 0.25, because the two large values cancel. Floats near 1e8 are 8 apart,
  // so only a wider accumulator keeps the small terms.
  EXPECT_EQ(M::Sum(values, 4), 1.25f);
  // Real and imaginary parts are summed independently, with large terms of opposite sign in each.
  const CJComplex points[] = {{1e8f, -1e8f}, {1.0f, 2.0f}, {-1e8f, 1e8f}};
  const CJComplex sum = M::Sum(points, 3);
  EXPECT_EQ(sum.re, 1.0f);
  EXPECT_EQ(sum.im, 2.0f);
  // The mean needs the same wide accumulation: 1.25 / 4 = 0.3125, which a float represents
  // exactly.
  EXPECT_EQ(M::CalcMean(values, 4), 0.3125f);
}

// ---- Extremes -------------------------------------------------------------------------------------

TEST(CJArrayMathExtremes, SearchesReportFirstPositionOfTies) {
  const float rising[] = {1, 5, 5, 2};
  const float falling[] = {2, -1, -1};
  const double doubles[] = {4, 0.5, 9, 0.5, 9};
  // Starting from -1, which is no valid position, shows that the first search really stores an
  // index.
  int index = -1;
  EXPECT_EQ(M::FindMax(rising, 4, &index), 5.0f);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(M::FindMin(falling, 3, &index), -1.0f);
  EXPECT_EQ(index, 1);
  // The minimum 0.5 stands at positions 1 and 3, and the first one has to win in the double form
  // too.
  EXPECT_EQ(M::FindMin(doubles, 5, &index), 0.5);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(M::FindMax(doubles, 5), 9.0);
  // Without an index only the value is found.
  EXPECT_EQ(M::FindMax(rising, 4), 5.0f);
  EXPECT_EQ(M::FindMin(falling, 3), -1.0f);

  // All three points have magnitude exactly 5, so only the tie rule decides and the index must be
  // 0.
  const CJComplex points[] = {{3, 4}, {-5, 0}, {0, -5}};
  EXPECT_EQ(M::FindMaxMag(points, 3, &index), 5.0f);
  EXPECT_EQ(index, 0);
  const float signedValues[] = {2, -7, 7, 3};
  // The absolute value is returned, not the signed element: -7 comes first, yet the answer is 7.
  EXPECT_EQ(M::FindMaxAbs(signedValues, 4), 7.0f);
  const float single[] = {-4};
  EXPECT_EQ(M::FindMax(single, 1, &index), -4.0f);
  EXPECT_EQ(index, 0);
}

TEST(CJArrayMathExtremes, MaxHoldKeepsTheLargerOfEachPair) {
  // A held value is replaced only when the new one is larger. The NaN in the trace compares false
  // with everything, so the held 4 survives it, while 0 replaces -0.5.
  const float trace[] = {1, -2, 3, kNaN, 0};
  float hold[] = {0, -1, 3, 4, -0.5f};
  M::FindMaxPtByPt(trace, hold, 5);
  const float expected[] = {1, -1, 3, 4, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(hold[k], expected[k]) << k;
}

// ---- Averages -------------------------------------------------------------------------------------

TEST(CJArrayMathAverages, RmsAndMeanMagnitude) {
  // The default constructor has to produce zero for this to hold; the test writes no values into
  // the array.
  const CJComplex zeros[3];
  EXPECT_EQ(M::CalcRMSAverage(zeros, 3), 0.0f);
  const CJComplex pair[] = {{1, 1}, {1, -1}};
  EXPECT_FLOAT_EQ(M::CalcRMSAverage(pair, 2), std::sqrt(2.0f));
  const CJComplex withNaN[] = {{1, 1}, {kNaN, 0}};
  // A NaN among the points makes the RMS average come out as 0 instead of NaN, so callers cannot
  // use the result to detect bad data.
  EXPECT_EQ(M::CalcRMSAverage(withNaN, 2), 0.0f);
  // The magnitudes are 5, 1 and 2: their mean is 8 / 3, and their squares 25 + 1 + 4 = 30 give the
  // square root of 10.
  const CJComplex mixed[] = {{3, 4}, {0, 1}, {-2, 0}};
  EXPECT_FLOAT_EQ(M::CalcMagAverage(mixed, 3), 8.0f / 3.0f);
  EXPECT_FLOAT_EQ(M::CalcRMSAverage(mixed, 3), std::sqrt(30.0f / 3.0f));
}

TEST(CJArrayMathAverages, MeanAndSampleStdDevMatchNumpy) {
  float mean = 0, sd = 0;
  const float three[] = {1, 2, 3};
  M::CalcMeanStdDev(three, 3, &mean, &sd);
  EXPECT_EQ(mean, 2.0f);
  // The squared deviations 1 + 0 + 1 are divided by n - 1 = 2, giving exactly 1; dividing by n
  // would give about 0.816.
  EXPECT_EQ(sd, 1.0f);
  // 0.1 is not exact in binary, so sums of its squares can round to slightly more or less than the
  // squared mean requires.
  const float constant[] = {0.1f, 0.1f, 0.1f, 0.1f};
  M::CalcMeanStdDev(constant, 4, &mean, &sd);
  EXPECT_FLOAT_EQ(mean, 0.1f);
  EXPECT_GE(sd, 0.0f);  // rounding must never make the variance negative: no NaN
  EXPECT_LT(sd, 1e-7f);

  // The samples are rounded to float32 before numpy computes anything, so both sides work on the
  // same numbers. The option ddof=1 selects division by n - 1.
  const std::vector<double> ref = RunPythonNumbers(
      "import numpy as np\n"
      "x = (np.random.default_rng(7).standard_normal(1001) * 3 + 40).astype(np.float32)\n"
      "print(x.astype(np.float64).mean(), x.astype(np.float64).std(ddof=1))\n"
      "print(\" \".join(repr(float(v)) for v in x))\n");
  // The reply holds the mean and the deviation first and then 1001 samples. The count is asserted
  // because the lines below split the list by position.
  ASSERT_EQ(ref.size(), 1003U);
  const std::vector<float> x(ref.begin() + 2, ref.end());
  M::CalcMeanStdDev(x.data(), 1001, &mean, &sd);
  EXPECT_NEAR(mean, ref[0], 1e-6 * ref[0]);
  // The one-pass formula cancels digits when the mean is large against the spread.
  EXPECT_NEAR(sd, ref[1], 1e-6 * ref[1] * 40);
  EXPECT_NEAR(M::CalcMean(x.data(), 1001), ref[0], 1e-6 * ref[0]);
}

// ---- Nearest index and normalisation --------------------------------------------------------------

TEST(CJArrayMathSearch, NearestIndexPrefersTheFirstOfEqualDistances) {
  // The value 2.0 occurs twice, so for targets at or beyond it index 4 must be returned, not 5.
  // The target -0.5 lies halfway between -1 and 0 and must choose index 1.
  const double axis[] = {-2.0, -1.0, 0.0, 1.0, 2.0, 2.0};
  const struct {
    double x;
    int index;
  } cases[] = {{-100.0, 0}, {-0.6, 1}, {-0.5, 1}, {-0.4, 2}, {1.9, 4}, {2.0, 4}, {1e9, 4}};
  for (const auto& c : cases) EXPECT_EQ(M::FindNearestIndex(axis, 6, c.x), c.index) << c.x;
  const double two[] = {0.0, 2.0};
  EXPECT_EQ(M::FindNearestIndex(two, 2, 1.0), 0);
  // No count error: a block of one or fewer points answers 0.
  EXPECT_EQ(M::FindNearestIndex(axis + 4, 1, -5.0), 0);
  // Zero and negative counts are accepted and answer 0, so a caller cannot tell an empty block
  // from a match at the first element. A null pointer is still an error, as the table of invalid
  // calls requires.
  EXPECT_EQ(M::FindNearestIndex(axis, 0, 5.0), 0);
  EXPECT_EQ(M::FindNearestIndex(axis, -3, 5.0), 0);
  EXPECT_EQ(axis[1], -1.0);  // the search works on a copy
}

TEST(CJArrayMathNormalize, ScalesLargestAbsoluteValueToOneAndLeavesZerosAlone) {
  float values[] = {-4, 2};
  // The divisor is the largest absolute value, here 4, so signs are kept and a negative peak
  // becomes -1 rather than 1.
  M::NormalizeToOne(values, 2);
  EXPECT_EQ(values[0], -1.0f);
  EXPECT_EQ(values[1], 0.5f);
  float positive[] = {1, 8, -2};
  M::NormalizeToOne(positive, 3);
  EXPECT_EQ(positive[1], 1.0f);
  EXPECT_EQ(positive[2], -0.25f);

  CJComplex points[] = {{1, 3}, {-2, 0}};
  // For complex data the peak is the largest single component, not the largest magnitude. Here it
  // is 3, so the first point becomes (1/3, 1), whose magnitude is above one; dividing by the
  // square root of 10 would give other values.
  M::NormalizeToOne(points, 2);
  EXPECT_FLOAT_EQ(points[0].re, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(points[0].im, 1.0f);
  EXPECT_FLOAT_EQ(points[1].re, -2.0f / 3.0f);
  CJComplex negativeIm[] = {{0.5f, -4}, {1, 2}};
  M::NormalizeToOne(negativeIm, 2);
  // The peak may be a negative imaginary part: dividing by 4 gives -1 here and 0.25 for the real
  // part of the second point.
  EXPECT_EQ(negativeIm[0].im, -1.0f);
  EXPECT_EQ(negativeIm[1].re, 0.25f);

  // An all-zero block has no peak: it stays zero instead of turning into NaN.
  float zeros[] = {0, -0.0f, 0};
  // Dividing by the peak would compute 0 / 0 here, so this case needs its own path. The comparison
  // below accepts either sign of zero.
  M::NormalizeToOne(zeros, 3);
  for (const float z : zeros) EXPECT_EQ(z, 0.0f);
  CJComplex complexZeros[2];
  M::NormalizeToOne(complexZeros, 2);
  EXPECT_EQ(complexZeros[1], CJComplex());
}

// ---- Limits ---------------------------------------------------------------------------------------

TEST(CJArrayMathLimits, StrictComparisonsKeepEqualValuesAndNaN) {
  // The block has a value equal to the limit, one just below it and a NaN. A NaN makes both
  // comparisons false, so it passes through the upper and the lower limit unchanged.
  const float in[] = {3.0f, 3.5f, -1.0f, kNaN, 2.999f};
  const float atMost3[] = {3.0f, 3.0f, -1.0f, kNaN, 2.999f};
  const float atLeast3[] = {3.0f, 3.5f, 3.0f, kNaN, 3.0f};
  // NaN is unequal even to itself, so those positions are tested with isnan and the rest by value.
  const auto expectSame = [](const float* got, const float* want, const char* what) {
    for (int k = 0; k < 5; ++k) {
      if (std::isnan(want[k])) EXPECT_TRUE(std::isnan(got[k])) << what << " " << k;
      else EXPECT_EQ(got[k], want[k]) << what << " " << k;
    }
  };
  float out[5];
  M::LimitMaxValue(in, 3.0f, out, 5);
  expectSame(out, atMost3, "max");
  M::LimitMinValue(in, 3.0f, out, 5);
  expectSame(out, atLeast3, "min");
  float inPlace[5];
  std::memcpy(inPlace, in, sizeof in);
  M::LimitMaxValue(inPlace, 3.0f, 5);
  expectSame(inPlace, atMost3, "max in place");
  // The data are loaded again because the previous call has already cut 3.5 down to 3, which would
  // spoil the check of the lower limit.
  std::memcpy(inPlace, in, sizeof in);
  M::LimitMinValue(inPlace, 3.0f, 5);
  expectSame(inPlace, atLeast3, "min in place");

  // The ends of the 32-bit range show that values are compared directly: INT_MIN - 5 would
  // overflow if the limit were tested by subtraction.
  const std::int32_t ints[] = {INT_MIN, -5, 0, 5, INT_MAX};
  std::int32_t intOut[5];
  M::LimitMaxValue(ints, 5, intOut, 5);
  const std::int32_t maxInts[] = {INT_MIN, -5, 0, 5, 5};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(intOut[k], maxInts[k]) << k;
  M::LimitMinValue(ints, -5, intOut, 5);
  const std::int32_t minInts[] = {-5, -5, 0, 5, INT_MAX};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(intOut[k], minInts[k]) << k;

  double doubles[] = {1e300, -1e300, 0.5};
  // Applying both limits in turn clamps to the range -1 to 1. Each call changes only the values on
  // its own side, and 0.5 passes both untouched.
  M::LimitMaxValue(doubles, 1.0, 3);
  M::LimitMinValue(doubles, -1.0, 3);
  EXPECT_EQ(doubles[0], 1.0);
  EXPECT_EQ(doubles[1], -1.0);
  EXPECT_EQ(doubles[2], 0.5);
}

// ---- Smoothing ------------------------------------------------------------------------------------

TEST(CJArrayMathSmooth, ConstantBlockShowsZeroPaddingInPlaceAndShrinkingWindowOutOfPlace) {
  float data[] = {3, 3, 3};
  const float in[] = {3, 3, 3};
  float out[3] = {};
  // In place, the ends are still divided by the full window of 3 with the neighbour outside
  // counted as zero: (0 + 3 + 3) / 3 = 2.
  M::Smooth(data, 3, 2);  // an even window grows to 3
  EXPECT_FLOAT_EQ(data[0], 2.0f);
  EXPECT_FLOAT_EQ(data[1], 3.0f);
  EXPECT_FLOAT_EQ(data[2], 2.0f);
  // Out of place, the divisor shrinks with the window, so the ends average two points, (3 + 3) /
  // 2, and a constant block stays constant.
  M::Smooth(in, out, 3, 2);
  for (const float v : out) EXPECT_FLOAT_EQ(v, 3.0f);
}

// Analytic reference: on a ramp x[i] = a + b i the average of x[s .. e] is a + b (s + e) / 2.
TEST(CJArrayMathSmooth, RampAveragesMatchTheWindowMidpoints) {
  constexpr int n = 41;
  std::vector<float> ramp(n);
  std::vector<CJComplex> complexRamp(n);
  for (int k = 0; k < n; ++k) {
    // The real and imaginary ramps have different slopes and directions, so swapped or mixed
    // components would be noticed.
    ramp[k] = 1.5f + 0.5f * static_cast<float>(k);
    complexRamp[k] = CJComplex(ramp[k], -2.0f * static_cast<float>(k) + 7.0f);
  }
  // Window 1 averages each point with itself only, and 40 is the largest window below the 41
  // points; it grows to 41 and is clipped everywhere but at the centre.
  for (const int window : {1, 2, 3, 8, 9, 40}) {
    // An even window is raised to the next odd one before halving: 8 and 9 both give a half width
    // of 4 and a full length of 9.
    const int half = (window % 2 == 1 ? window : window + 1) / 2;
    const double length = 2 * half + 1;
    std::vector<float> out(n), inPlace = ramp;
    std::vector<CJComplex> complexOut(n);
    M::Smooth(ramp.data(), out.data(), n, window);
    M::Smooth(complexRamp.data(), complexOut.data(), n, window);
    M::Smooth(inPlace.data(), n, window);
    for (int k = 0; k < n; ++k) {
      const int s = std::max(0, k - half);
      const int e = std::min(n - 1, k + half);
      const double mid = (s + e) / 2.0;
      EXPECT_NEAR(out[k], 1.5 + 0.5 * mid, 1e-5) << window << " " << k;
      EXPECT_NEAR(complexOut[k].re, 1.5 + 0.5 * mid, 1e-5) << window << " " << k;
      EXPECT_NEAR(complexOut[k].im, -2.0 * mid + 7.0, 1e-4) << window << " " << k;
      // In place the missing points count as zeros.
      const double padded = (e - s + 1) * (1.5 + 0.5 * mid) / length;
      // For window 9 at k = 0 the range is 0 to 4 with midpoint 2, so the shrinking average is
      // 2.5. Padded with zeros it becomes 5 * 2.5 / 9, about 1.39. Where the window fits
      // completely, both forms agree.
      EXPECT_NEAR(inPlace[k], padded, 1e-5) << window << " " << k;
    }
  }
}

// Every float average, whole and clipped windows alike, is the window's CJArrayMath::Sum over its
// point count to the bit, however many windows the block holds side by side; the values span a
// wide range, so that a running sum would round differently.
TEST(CJArrayMathSmooth, FloatAveragesAreThoseOfEachWindowsOwnSum) {
  std::vector<float> values(1000);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The integers from -500 to 499 are scattered over the block and scaled by powers of two from
    // 2^-20 to 2^19. Scaling this way adds no rounding, so any difference comes from the
    // summation.
    values[i] = std::ldexp(static_cast<float>((i * 7919) % 1000) - 500.0f, static_cast<int>(i % 40) - 20);
  }
  for (const int n : {7, 41, 48, 49, 1000}) {
    for (const int window : {3, 9, 41}) {
      // A window as long as the block or longer leaves the data as they are, so the formula below
      // would not apply.
      if (window >= n) continue;
      SCOPED_TRACE(testing::Message() << n << " points, window " << window);
      std::vector<float> out(static_cast<std::size_t>(n));
      CJArrayMath::Smooth(values.data(), out.data(), n, window);
      const int half = window / 2;
      for (int i = 0; i < n; ++i) {
        const int first = std::max(0, i - half);
        // The window is clipped to the block and the count follows: with 7 points and window 3, i
        // = 0 covers 2 points and i = 3 covers 3.
        const int count = std::min(n - 1, i + half) - first + 1;
        // The order of operations matters for a bitwise match: the sum is formed first and then
        // divided. Multiplying by a rounded reciprocal could differ in the last bit.
        const float expected = CJArrayMath::Sum(values.data() + first, count) / static_cast<float>(count);
        ASSERT_EQ(std::memcmp(&out[static_cast<std::size_t>(i)], &expected, sizeof expected), 0) << i;
      }
    }
  }
}

TEST(CJArrayMathSmooth, WindowThatSmoothsNothingLeavesDataAndCopiesOutOfPlace) {
  const float in[] = {1, -2, 4};
  const CJComplex complexIn[] = {{1, 2}, {-3, 4}, {5, -6}};
  // The first three windows are not smaller than the 3 points and the others are not positive. The
  // given value decides before any growth: 3 leaves this block alone, whereas 2 grows to 3 and
  // does smooth a block of three.
  for (const int window : {3, 4, 100, 0, -1, INT_MIN}) {
    float data[] = {1, -2, 4};
    M::Smooth(data, 3, window);
    // Filling the outputs with NaN makes sure that the input is really copied; a routine that
    // returned early without writing would fail the comparisons.
    float out[] = {kNaN, kNaN, kNaN};
    M::Smooth(in, out, 3, window);
    CJComplex complexOut[3] = {{kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN}};
    M::Smooth(complexIn, complexOut, 3, window);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(data[k], in[k]) << window;
      EXPECT_EQ(out[k], in[k]) << window;
      EXPECT_EQ(complexOut[k], complexIn[k]) << window;
    }
  }
  // A single point is never smoothed.
  const float one[] = {9};
  float oneOut[] = {0};
  // Window 1 is not smaller than the block, so the value has to be copied over the 0 stored in the
  // output.
  M::Smooth(one, oneOut, 1, 1);
  EXPECT_EQ(oneOut[0], 9.0f);
}

}  // namespace
