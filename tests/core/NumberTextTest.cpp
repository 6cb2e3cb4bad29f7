#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

// Fixed-point texts: what printf "%.*f" gives, except that a value which rounds to zero carries no
// sign, so that results never read "-0.0".
TEST(NumberText, FixedDropsTheSignOfAValueThatRoundsToZero) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {-0.04, 1, "0.0"},   {-0.0, 1, "0.0"},    {-0.0, 0, "0"},        {-0.4, 0, "0"},
      {-0.0004, 3, "0.000"}, {-0.05, 1, "-0.1"}, {-0.06, 1, "-0.1"},   {-1.0, 1, "-1.0"},
      {-10.04, 1, "-10.0"}, {-0.001, 3, "-0.001"}, {0.04, 1, "0.0"},   {2.5, 2, "2.50"},
      {-kInf, 1, "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}
