#include "core/ScalarHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double kScalarNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kScalarInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
}  // namespace

TEST(ScalarHelpers, RoundToIntHalvesAwayFromZeroAndSaturates) {
  const struct { float x; std::int32_t expected; } floatCases[] = {
      {0.5f, 1}, {-0.5f, -1}, {2.5f, 3}, {-2.5f, -3}, {0.49f, 0}, {-0.49f, 0}, {0.0f, 0},
      // 0.49999997f + 0.5f rounds to 1.0f in single precision.
      {std::nextafter(0.5f, 0.0f), 1},
      {3e9f, kIntMax}, {-3e9f, kIntMin}, {2147483520.0f, 2147483520}, {-2147483648.0f, kIntMin},
      {static_cast<float>(kScalarInf), kIntMax}, {static_cast<float>(-kScalarInf), kIntMin}, {kNaNf, 0},
  };
  for (const auto& c : floatCases) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;

  const struct { double x; std::int32_t expected; } doubleCases[] = {
      {0.0, 0}, {2.5, 3}, {-2.5, -3}, {0.49, 0}, {-0.49, 0}, {1e-300, 0},
      {2147483647.4, kIntMax}, {2147483646.5, kIntMax}, {2147483647.5, kIntMax},
      {-2147483648.4, kIntMin}, {-2147483647.5, kIntMin}, {-1e300, kIntMin}, {kScalarInf, kIntMax},
      {kScalarNaN, 0},
  };
  for (const auto& c : doubleCases) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;

  const struct { double x; std::int64_t expected; } int64Cases[] = {
      {-2.5, -3}, {4503599627370495.5, 4503599627370496}, {1e19, kInt64Max}, {-1e19, kInt64Min},
      {-9223372036854775808.0, kInt64Min}, {kScalarNaN, 0}, {-kScalarInf, kInt64Min},
  };
  for (const auto& c : int64Cases) EXPECT_EQ(RoundToInt64(c.x), c.expected) << c.x;
}

TEST(ScalarHelpers, TruncateToInt16TruncatesTowardZeroAndSaturates) {
  const struct { float x; std::int16_t expected; } cases[] = {
      {26027.95f, 26027}, {-26027.95f, -26027}, {0.99f, 0}, {-0.99f, 0}, {32767.9f, 32767},
      {40000.0f, 32767}, {-40000.0f, -32768}, {-32768.0f, -32768}, {-32768.5f, -32768},
      {static_cast<float>(kScalarInf), 32767}, {static_cast<float>(-kScalarInf), -32768}, {kNaNf, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncateToInt16(c.x), c.expected) << c.x;
}

TEST(ScalarHelpers, DecibelConversions) {
  EXPECT_EQ(WattsTodBm(0.0f), -200.0f);
  EXPECT_EQ(WattsTodBm(-1.0f), -200.0f);
  EXPECT_EQ(WattsTodBm(1.0f), 30.0f);
  EXPECT_NEAR(WattsTodBm(0.001f), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(WattsTodBm(2.0f), static_cast<float>(10.0 * std::log10(2.0) + 30.0));
  EXPECT_TRUE(std::isnan(WattsTodBm(kNaNf)));

  EXPECT_EQ(dB20ToLinear(20.0f), 10.0f);
  EXPECT_EQ(dB20ToLinear(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(dB20ToLinear(-40.0f), 0.01f);
  EXPECT_FLOAT_EQ(dB20ToLinear(-6.0f), static_cast<float>(std::pow(10.0, -0.3)));
}

TEST(ScalarHelpers, TolerantComparisons) {
  EXPECT_TRUE(IsApproxEqual(1.0, 1.05, 0.1));
  EXPECT_FALSE(IsApproxEqual(1.0, 1.05, 0.01));
  EXPECT_TRUE(IsApproxEqual(3.0, 3.0, 0.0));
  EXPECT_FALSE(IsApproxEqual(3.0, std::nextafter(3.0, 4.0), 0.0));
  EXPECT_FALSE(IsApproxEqual(kScalarNaN, kScalarNaN, kScalarInf));
  EXPECT_TRUE(IsApproxEqual(1e6f, 1e6f + 0.5f, 1.0f));
  EXPECT_FALSE(IsApproxEqual(1.0f, 1.5f, 0.25f));
  EXPECT_FALSE(IsApproxEqual(kNaNf, 0.0f, 1.0));
  // The float forms take the difference in single precision (2^24 + 1 rounds to 2^24).
  EXPECT_TRUE(IsApproxEqual(16777216.0f, -1.0f, 16777216.0));
  EXPECT_FALSE(IsApproxEqual(16777216.0, -1.0, 16777216.0));

  EXPECT_TRUE(IsLessOrApproxEqual(0.5, 1.0, 0.01));
  EXPECT_TRUE(IsLessOrApproxEqual(1.005, 1.0, 0.01));
  EXPECT_FALSE(IsLessOrApproxEqual(1.5, 1.0, 0.01));
  EXPECT_FALSE(IsLessOrApproxEqual(kScalarNaN, 1.0, 0.01));
}
