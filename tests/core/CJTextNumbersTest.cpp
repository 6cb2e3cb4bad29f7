/*
 * Checks the text-to-number readers, using strtod as the yardstick for ReadDouble and literal
 * values for the rest. The readers take a string_view by reference and move it past what they
 * consumed, so the tests check the remaining text as well as the value. The last test changes the
 * locale of the whole process and puts it back before it checks anything.
 */
#include "core/CJTextNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// strtod under the C locale is the reference for every text the parser accepts.
TEST(CJTextNumbersTest, ReadDoubleAgreesWithStrtod) {
  // Range errors count as successful reads here: 1e400 must give infinity as strtod does, not a
  // refusal. Text after the number is allowed, so "12abc" reads 12 and stops at the a.
  const char* const cases[] = {"1.5",     "  -2.25e3 x", "\t+7",    "1e-5",     "-0.0",
                               "3.",      ".5",          "inf",     "-INF",     "nan",
                               "1e400",   "-1e400",      "1e-400",  "12abc",    "6.000000e-01 x",
                               "+1.5E+03", "0",          "  42  "};
  for (const char* text : cases) {
    std::string_view view(text);
    double value = 0.0;
    ASSERT_TRUE(CJTextNumbers::ReadDouble(view, value)) << text;
    char* end = nullptr;
    const double expected = std::strtod(text, &end);
    // NaN compares unequal even to itself, so it needs its own check.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(value)) << text;
    } else {
      EXPECT_EQ(value, expected) << text;
    }
    // Both readers must stop at the same character, which also covers the leading blanks they
    // skip.
    EXPECT_EQ(view.data(), end) << text;
  }
  for (const char* text : {"", "   ", "abc", "+", "-", "+-1", "--1", ",1"}) {
    std::string_view view(text);
    // The 9.0 is a marker: a refused read must leave both the value and the view untouched.
    double value = 9.0;
    EXPECT_FALSE(CJTextNumbers::ReadDouble(view, value)) << text;
    EXPECT_EQ(value, 9.0) << text;
    EXPECT_EQ(view, text) << text;
  }
}

TEST(CJTextNumbersTest, ReadLeadingTakesCommasAndBlanksAsSeparators) {
  double v[3] = {};
  EXPECT_TRUE(CJTextNumbers::ReadLeading("0.5, 1.25,\t-3e-2 trailing", v, 3));
  EXPECT_EQ(v[0], 0.5);
  EXPECT_EQ(v[1], 1.25);
  EXPECT_EQ(v[2], -3e-2);
  EXPECT_FALSE(CJTextNumbers::ReadLeading("Time,I,Q", v, 3));
  // Two numbers do not satisfy a request for three, whereas text after the requested count is
  // ignored, as the next line shows.
  EXPECT_FALSE(CJTextNumbers::ReadLeading("1.0 2.0", v, 3));
  EXPECT_TRUE(CJTextNumbers::ReadLeading("1.0 2.0 # comment", v, 2));
}

TEST(CJTextNumbersTest, ReadInt64) {
  long long n = 0;
  std::string_view text = "       3";
  ASSERT_TRUE(CJTextNumbers::ReadInt64(text, n));
  EXPECT_EQ(n, 3);
  text = "-17x";
  ASSERT_TRUE(CJTextNumbers::ReadInt64(text, n));
  EXPECT_EQ(n, -17);
  EXPECT_EQ(text, "x");
  text = "x1";
  EXPECT_FALSE(CJTextNumbers::ReadInt64(text, n));
}

TEST(CJTextNumbersTest, IgnoresAGermanProcessLocale) {
  // The string is copied because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  std::string_view text = "1.5,2.5";
  double value = 0.0;
  const bool ok = CJTextNumbers::ReadDouble(text, value);
  // The old locale comes back before the checks, so later tests are unaffected. A reader that
  // followed the German decimal comma would stop at the point and return 1 instead of 1.5.
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, 1.5);
}

}  // namespace
