#include "core/UnitStrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "support/ScopedLocale.h"

namespace {

const std::string kMicro = "\u00B5";

struct UnitCase {
  const char* function;
  std::function<std::string()> make;
  std::string expected;
};

std::vector<UnitCase> UnitCases() {
  return {
      {"time", [] { return MakeTimeUnitsString(0.0); }, "0.0 sec"},
      {"time", [] { return MakeTimeUnitsString(2.5e-6); }, "2.5 " + kMicro + "sec"},
      {"time", [] { return MakeTimeUnitsString(1e-15); }, "0.001 psec"},
      {"time", [] { return MakeTimeUnitsString(3.2e-9); }, "3.2 nsec"},
      {"time", [] { return MakeTimeUnitsString(-0.0125); }, "-12.5 msec"},
      {"time", [] { return MakeTimeUnitsString(1.0); }, "1 sec"},
      {"time", [] { return MakeTimeUnitsString(5000.0); }, "5000 sec"},
      {"freq", [] { return MakeFreqUnitsString(2.4e9); }, "2.4 GHz"},
      {"freq", [] { return MakeFreqUnitsString(-1500.0); }, "-1.5 kHz"},
      {"freq", [] { return MakeFreqUnitsString(999.0); }, "999 Hz"},
      {"freq", [] { return MakeFreqUnitsString(0.25); }, "0.25 Hz"},
      {"freq", [] { return MakeFreqUnitsString(1e6); }, "1 MHz"},
      {"freq", [] { return MakeFreqUnitsString(2412345678.0); }, "2.4123 GHz"},
      // One value, one unit: a figure that would read 1000 of a unit is written in the next one up.
      {"freq", [] { return MakeFreqUnitsString(999999999.7); }, "1 GHz"},
      {"freq", [] { return MakeFreqUnitsString(999.99999); }, "1 kHz"},
      {"time", [] { return MakeTimeUnitsString(0.9999999999); }, "1 sec"},
      {"symbol rate", [] { return MakeSymbolRateUnitsString(999999.99999); }, "1 Msym/sec"},
      {"SI prefix", [] { return MakeSIPrefixString(999.99999); }, "1 k"},
      {"resolution", [] { return MakeFreqUnitsStringForResolution(123.456789e6, 1e3); }, "123.457 MHz"},
      {"resolution", [] { return MakeFreqUnitsStringForResolution(123.456789e6, 10.0); },
       "123.45679 MHz"},
      {"resolution", [] { return MakeFreqUnitsStringForResolution(123.456789e6, 1e7); }, "123 MHz"},
      {"resolution", [] { return MakeFreqUnitsStringForResolution(12.5e3, 0.0); }, "12.5 kHz"},
      {"symbol rate", [] { return MakeSymbolRateUnitsString(2.5e3); }, "2.5 ksym/sec"},
      {"symbol rate", [] { return MakeSymbolRateUnitsString(1e6); }, "1 Msym/sec"},
      {"symbol rate", [] { return MakeSymbolRateUnitsString(270.833e3); }, "270.833 ksym/sec"},
      {"symbol rate", [] { return MakeSymbolRateUnitsString(50.0); }, "50 sym/sec"},
      {"SI prefix", [] { return MakeSIPrefixString(0.0); }, "0 p"},
      {"SI prefix", [] { return MakeSIPrefixString(500.0); }, "500 "},
      {"SI prefix", [] { return MakeSIPrefixString(4.7e-6); }, "4.7 " + kMicro},
      {"SI prefix", [] { return MakeSIPrefixString(-3.3e3); }, "-3.3 k"},
      {"SI prefix", [] { return MakeSIPrefixString(1e9); }, "1 G"},
  };
}

}  // namespace

TEST(UnitStrings, UnitAndDecimalsFollowTheMagnitude) {
  for (const auto& c : UnitCases()) EXPECT_EQ(c.make(), c.expected) << c.function;
}

TEST(UnitStrings, IgnoreTheProcessLocale) {
  ScopedLocale german("de_DE.UTF-8");
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  for (const auto& c : UnitCases()) EXPECT_EQ(c.make(), c.expected) << c.function;
}

TEST(UnitStrings, CalcNumDecimals) {
  const struct { double value; unsigned int decimals; } cases[] = {
      {12.5, 1},      {0.05, 2},    {3.0, 0},   {1234.5678, 4}, {0.00001234, 4}, {0.00001, 0},
      {-12.5, 1},     {0.0, 0},     {100.0, 0}, {0.001, 3},     {1e6, 0},        {2.25, 2},
      {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CalcNumDecimals(c.value), c.decimals) << c.value;
}
