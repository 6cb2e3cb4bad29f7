/*
 * Pins down the complex value type: its memory layout, its arithmetic and the results it gives at
 * zero, overflow and NaN. Most comparisons are exact, so a change in rounding or in the handling
 * of a special case shows up as a failure.
 */
#include "core/CJComplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

TEST(CJComplex, LayoutIsInterleavedFloatsAndDefaultsAreZero) {
  // Copying the raw bytes shows that the real part comes first with no padding between the floats,
  // which code that views a complex buffer as floats relies on.
  const CJComplex points[2] = {{1.0f, 2.0f}, {3.0f, 4.0f}};
  float raw[4];
  std::memcpy(raw, points, sizeof raw);
  EXPECT_EQ(raw[0], 1.0f);
  EXPECT_EQ(raw[1], 2.0f);
  EXPECT_EQ(raw[2], 3.0f);
  EXPECT_EQ(raw[3], 4.0f);

  const CJIComplex ints[1] = {{-5, 7}};
  std::int16_t rawInts[2];
  std::memcpy(rawInts, ints, sizeof rawInts);
  EXPECT_EQ(rawInts[0], -5);
  EXPECT_EQ(rawInts[1], 7);

  const auto complexArray = std::make_unique<CJComplex[]>(5);
  const auto intArray = std::make_unique<CJIComplex[]>(5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(complexArray[i], CJComplex(0.0f, 0.0f));
    EXPECT_EQ(intArray[i], CJIComplex{});
  }
}

TEST(CJComplex, ArithmeticAndMagnitude) {
  const CJComplex a(1.0f, 2.0f);
  // (1 + 2j)(3 − j) = 3 − j + 6j + 2 = 5 + 5j, and dividing that by 3 − j further down gives a
  // back.
  EXPECT_EQ(a * CJComplex(3.0f, -1.0f), CJComplex(5.0f, 5.0f));
  EXPECT_EQ(a + CJComplex(0.5f, -4.0f), CJComplex(1.5f, -2.0f));
  EXPECT_EQ(a / a, CJComplex(1.0f, 0.0f));
  EXPECT_EQ(CJComplex(5.0f, 5.0f) / CJComplex(3.0f, -1.0f), a);

  CJComplex sum(1.0f, 1.0f);
  const CJComplex returned = (sum += CJComplex(2.0f, 3.0f));
  EXPECT_EQ(sum, CJComplex(3.0f, 4.0f));
  EXPECT_EQ(returned, sum);
  EXPECT_EQ(sum.Mag(), 5.0f);
  EXPECT_EQ(sum.MagSqr(), 25.0f);

  CJComplex fromDouble;
  // The doubles are narrowed to float, and -1e40 is beyond its range, so it becomes minus
  // infinity.
  fromDouble.Set(0.1, -1e40);
  EXPECT_EQ(fromDouble.re, 0.1f);
  EXPECT_EQ(fromDouble.im, -std::numeric_limits<float>::infinity());
}

TEST(CJComplex, DivisionByZeroOrUnderflowGivesZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The square of 1e-30 is too small for a float and becomes zero, so that divisor behaves like
  // zero itself; a NaN divisor also has to give zero.
  const CJComplex divisors[] = {{0.0f, 0.0f}, {1e-30f, 1e-30f}, {nan, 0.0f}};
  for (const CJComplex& d : divisors) {
    EXPECT_EQ(CJComplex(1.0f, 2.0f) / d, CJComplex(0.0f, 0.0f)) << d.re << " " << d.im;
  }
}

TEST(CJComplex, PhaseOnTheAxesUsesTheDecimalQuarterTurn) {
  // The quarter turn is 1.5707963268 exactly, not the double nearest to pi/2, and the comparison
  // has no tolerance. A tiny negative imaginary part on the negative real side gives a phase near
  // -pi.
  const struct { CJComplex value; double phase; } cases[] = {
      {{0.0f, 1.0f}, 1.5707963268},
      {{0.0f, -3.0f}, -1.5707963268},
      {{0.0f, 0.0f}, 0.0},
      {{-1.0f, 0.0f}, std::numbers::pi},
      {{1.0f, 1.0f}, std::numbers::pi / 4},
      {{-1.0f, -1e-30f}, std::atan2(-1e-30f, -1.0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.Phase(), c.phase) << c.value.re << " " << c.value.im;
  }
  // A zero real part alone must not be taken as lying on the axis, since a NaN has to come
  // through.
  EXPECT_TRUE(std::isnan(CJComplex(0.0f, std::numeric_limits<float>::quiet_NaN()).Phase()));
}
