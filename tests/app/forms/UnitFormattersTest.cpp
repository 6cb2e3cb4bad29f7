/*
 * Checks the three unit formatters against one table of values, each row giving the formatter, the
 * input and the exact text and unit expected. ExpectCases walks the table, and two tests share it:
 * one in the default locale, one under a German locale, whose decimal comma must not reach the
 * text. NaN has its own test, since it yields no unit to compare.
 */
#include "app/forms/UnitFormatters.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/ScopedLocale.h"

namespace {

struct Case {
  CJValueWithUnit (*format)(double);
  double value;
  const char* text;
  const char* unit;
};

// The text is the value divided by its unit: 1.5e-10 s is 150 psec, and -1.5e25 Hz is -1.5e+16
// GHz.
const Case kCases[] = {
    {FormatTimeWithUnits, 2.5e-6, "2.5", "\u00B5sec"},
    {FormatTimeWithUnits, 0.0, "0", "psec"},
    {FormatTimeWithUnits, 1.5e-10, "150", "psec"},
    {FormatTimeWithUnits, 12.5e-3, "12.5", "msec"},
    {FormatTimeWithUnits, 3.0, "3", "sec"},
    {FormatTimeWithUnits, -4.25e-9, "-4.25", "nsec"},
    {FormatFrequencyWithUnits, -1.5e6, "-1.5", "MHz"},
    {FormatFrequencyWithUnits, 999.9, "999.9", "Hz"},
    {FormatFrequencyWithUnits, 2.4e9, "2.4", "GHz"},
    {FormatFrequencyWithUnits, 1234.5678, "1.2346", "kHz"},
    {FormatSampleRateWithUnits, 30.72e6, "30.72", "Msps"},
    {FormatSampleRateWithUnits, 250e3, "250", "ksps"},
    {FormatSampleRateWithUnits, 10.0, "10", "sps"},
    // A value that would read 1000 of its unit, as written, takes the next unit up; the largest unit
    // has none above it.
    {FormatFrequencyWithUnits, 999999999.7, "1", "GHz"},
    {FormatFrequencyWithUnits, -999999999.7, "-1", "GHz"},
    {FormatFrequencyWithUnits, 999.5e6, "999.5", "MHz"},
    {FormatFrequencyWithUnits, 999.99999, "1", "kHz"},
    {FormatTimeWithUnits, 0.99999999999, "1", "sec"},
    {FormatTimeWithUnits, 9999.5, "9999.5", "sec"},
    {FormatSampleRateWithUnits, 999999.99999, "1", "Msps"},
    // Over 15 characters in the chosen unit: the short form.
    {FormatTimeWithUnits, 1.5e20, "1.5e+20", "sec"},
    {FormatFrequencyWithUnits, -1.5e25, "-1.5e+16", "GHz"},
    {FormatSampleRateWithUnits, 1.234567891e25, "1.23457e+16", "Gsps"},
};

void ExpectCases() {
  for (const Case& c : kCases) {
    // Every row fails on the same source lines, so the trace adds the input value to tell them
    // apart.
    SCOPED_TRACE(c.value);
    const CJValueWithUnit shown = c.format(c.value);
    EXPECT_EQ(shown.value, c.text);
    // Stops before the dereference below when no unit came back; the rows after it are then not
    // checked.
    ASSERT_TRUE(shown.unit.has_value());
    EXPECT_EQ(*shown.unit, c.unit);
    EXPECT_LE(shown.value.size(), 15u);
  }
}

TEST(UnitFormattersTest, ValueAndUnitFollowTheMagnitude) { ExpectCases(); }

TEST(UnitFormattersTest, SameBytesUnderAGermanLocale) {
  const ScopedLocale german("de_DE.UTF-8");
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  ExpectCases();
}

// The unit must be an empty optional here, not an empty string, so a caller can tell that there is
// none to show.
TEST(UnitFormattersTest, NotANumberWritesZeroAndLeavesTheUnit) {
  for (const auto format : {FormatTimeWithUnits, FormatFrequencyWithUnits, FormatSampleRateWithUnits}) {
    const CJValueWithUnit shown = format(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(shown.value, "0");
    EXPECT_FALSE(shown.unit.has_value());
  }
}

}  // namespace
