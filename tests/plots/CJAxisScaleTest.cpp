#include "plots/CJAxisScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ErrorExpectations.h"

namespace {

struct LabelCase {
  AXIS_TYPE type;
  double a;
  double b;
  const char* title;
  double divisor;
};

}  // namespace

TEST(CJAxisScale, AxisTitlesClimbTheUnitLaddersOfBothLimits) {
  const LabelCase cases[] = {
      {AXIS_TYPE::Time, 0.0, 1e-6, "Time (microsec)", 1e-6},
      {AXIS_TYPE::Time, 0.0, 9.99e-7, "Time (nsec)", 1e-9},
      {AXIS_TYPE::Time, -5e-10, 5e-10, "Time (psec)", 1e-12},
      {AXIS_TYPE::Time, 0.0, 0.5, "Time (msec)", 1e-3},
      {AXIS_TYPE::Time, 1.0, 1.0, "Time (sec)", 1.0},
      {AXIS_TYPE::GroupDelay, 0.0, 2e-9, "Group Delay (nsec)", 1e-9},
      {AXIS_TYPE::Frequency, 2.4e9, 2.5e9, "Frequency (GHz)", 1e9},
      {AXIS_TYPE::Frequency, 0.0, 999.0, "Frequency (Hz)", 1.0},
      {AXIS_TYPE::Frequency, 0.0, 1e3, "Frequency (kHz)", 1e3},  // "below" is strict
      {AXIS_TYPE::Frequency, -5e6, 1e3, "Frequency (MHz)", 1e6},
      {AXIS_TYPE::RelativeFrequency, -1e6, 1e6, "Relative Freq (MHz)", 1e6},
      {AXIS_TYPE::Length, 0.0, 5e-4, "Length (micrometers)", 1e-6},
      {AXIS_TYPE::Length, 0.0, 5e-3, "Length (millimeters)", 1e-3},
      {AXIS_TYPE::Length, 0.0, 0.5, "Length (centimeters)", 1e-2},
      {AXIS_TYPE::Length, 0.0, 500.0, "Length (meters)", 1.0},
      {AXIS_TYPE::Length, 0.0, 5e3, "Length (kilometers)", 1e3},
      {AXIS_TYPE::Range, 0.0, 999.0, "Range (meters)", 1.0},
      {AXIS_TYPE::Range, 0.0, 1e3, "Range (kilometers)", 1e3},
      {AXIS_TYPE::Angle, 0.0, 1e9, "Angle (deg)", 1.0},
      {AXIS_TYPE::I, 0.0, 1e9, "I", 1.0},
      {AXIS_TYPE::Q, 0.0, 1.0, "Q", 1.0},
      {AXIS_TYPE::Real, 0.0, 1.0, "Real", 1.0},
      {AXIS_TYPE::Imaginary, 0.0, 1.0, "Imaginary", 1.0},
      {AXIS_TYPE::Amplitude, 0.0, 1.0, "Amplitude", 1.0},
      {AXIS_TYPE::Magnitude, 0.0, 1.0, "Magnitude", 1.0},
      {AXIS_TYPE::MagnitudedB, 0.0, 1.0, "Magnitude (dB)", 1.0},
      {AXIS_TYPE::MagnitudedBm, 0.0, 1.0, "Magnitude (dBm)", 1.0},
      {AXIS_TYPE::Phase, 0.0, 1.0, "Phase (deg)", 1.0},
      {AXIS_TYPE::PhaseAlt, 0.0, 1.0, "Phase (deg)", 1.0},
      {AXIS_TYPE::Subcarrier, 0.0, 1.0, "Subcarrier", 1.0},
      {AXIS_TYPE::EVMPercent, 0.0, 1.0, "EVM (%)", 1.0},
      {AXIS_TYPE::PercentTime, 0.0, 1.0, "Percent Time (%)", 1.0},
      {AXIS_TYPE::PowerAboveAverage, 0.0, 1.0, "Power Above Average (dB)", 1.0},
      {AXIS_TYPE::Time, 0.0, std::nan(""), "Time (sec)", 1.0},
  };
  for (const LabelCase& c : cases) {
    const CJAxisLabel label = CJAxisScale::MakeAxisLabel(c.type, c.a, c.b);
    EXPECT_EQ(label.text, c.title) << c.a << " " << c.b;
    EXPECT_EQ(label.divisor, c.divisor) << c.title;
  }
}

TEST(CJAxisScale, ReadoutLabelsUseOneValueAndShortUnits) {
  const LabelCase cases[] = {
      {AXIS_TYPE::Frequency, 2.45e9, 0.0, "Frequency (GHz)", 1e9},
      {AXIS_TYPE::Time, -3e-6, 0.0, "Time (microsec)", 1e-6},
      {AXIS_TYPE::Length, 5e-4, 0.0, "Length (microns)", 1e-6},
      {AXIS_TYPE::Length, 5e-3, 0.0, "Length (mm)", 1e-3},
      {AXIS_TYPE::Length, 0.5, 0.0, "Length (cm)", 1e-2},
      {AXIS_TYPE::Length, 5.0, 0.0, "Length (m)", 1.0},
      {AXIS_TYPE::Length, 5e3, 0.0, "Length (km)", 1e3},
      {AXIS_TYPE::Range, 5.0, 0.0, "Range (m)", 1.0},
      {AXIS_TYPE::Range, 5e3, 0.0, "Range (km)", 1e3},
      {AXIS_TYPE::MagnitudedBm, -23.456, 0.0, "Magnitude (dBm)", 1.0},
  };
  for (const LabelCase& c : cases) {
    const CJAxisLabel label = CJAxisScale::MakeLabel(c.type, c.a);
    EXPECT_EQ(label.text, c.title);
    EXPECT_EQ(label.divisor, c.divisor) << c.title;
  }
}

TEST(CJAxisScale, UnknownTypesAndTheRelativeFrequencyReadoutFail) {
  const ExpectedError cases[] = {
      {"title of 21", [] { (void)CJAxisScale::MakeAxisLabel(static_cast<AXIS_TYPE>(21), 0, 1); }, 0,
       "Invalid axis type.", "CJAxisScale::MakeAxisLabel\n"},
      {"title of -1", [] { (void)CJAxisScale::MakeAxisLabel(static_cast<AXIS_TYPE>(-1), 0, 1); }, 0,
       "Invalid axis type.", "CJAxisScale::MakeAxisLabel\n"},
      {"read-out of 3", [] { (void)CJAxisScale::MakeLabel(AXIS_TYPE::RelativeFrequency, 1e6); }, 0,
       "Invalid axis type.", "CJAxisScale::MakeLabel\n"},
      {"read-out of 21", [] { (void)CJAxisScale::MakeLabel(static_cast<AXIS_TYPE>(21), 1.0); }, 0,
       "Invalid axis type.", "CJAxisScale::MakeLabel\n"},
      {"strip 64", [] { (void)CJAxisScale::StripUnitsFromText(std::string(64, 'a')); }, 0,
       "Error copying string.", "CJAxisScale::StripUnitsFromText\n"},
  };
  ExpectErrors(cases);
}

TEST(CJAxisScale, StripUnitsCutsAtTheFirstBracket) {
  EXPECT_EQ(CJAxisScale::StripUnitsFromText("Magnitude (dBm)"), "Magnitude ");
  EXPECT_EQ(CJAxisScale::StripUnitsFromText("Time (nsec)"), "Time ");
  EXPECT_EQ(CJAxisScale::StripUnitsFromText("I"), "I");
  EXPECT_EQ(CJAxisScale::StripUnitsFromText("(a) (b)"), "");
  EXPECT_EQ(CJAxisScale::StripUnitsFromText(std::string(63, 'a')), std::string(63, 'a'));
}

TEST(CJAxisScale, LabelDecimalsShowEveryTickValue) {
  struct Case {
    double first;
    double last;
    int count;
    int decimals;
  };
  const Case cases[] = {
      {0.0, 5.0, 11, 1},    {0.0, 2.5, 11, 2},   {0.0, 0.8, 11, 2},       {-100.0, 100.0, 11, 0},
      {2.4, 2.5, 11, 2},    {2.4, 2.5, 2, 1},    {2.4, 2.5, 3, 2},        {0.0, 1.0, 11, 1},
      {0.125, 0.5, 1, 3},   {0.0, 0.0, 11, 0},   {0.1234567, 0.0, 1, 6},      {-1.5, 3.5, 11, 1},
      {0.0, 1.0, 0, 1},     {0.0, 1.0, -3, 1},   {0.0, std::nan(""), 11, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CJAxisScale::GetNumDecimals(c.first, c.last, c.count), c.decimals)
        << c.first << " ... " << c.last << " in " << c.count;
  }
}

// Labels take the decimals asked for, and more where neighbouring labels of different values would
// read alike: a narrow span far from 0 in a large unit.
TEST(CJAxisScale, TickLabelsTellNeighboursApart) {
  struct Case {
    const char* name;
    std::vector<double> values;
    int decimals;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"100 kHz at 2.4 GHz, in GHz", CJAxisScale::TickValues(2.39995e9, 2.40005e9, 1e9, 2), 4,
       {"2.39995", "2.39997", "2.39999", "2.40001", "2.40003", "2.40005"}},
      {"1 Hz at 5.8 GHz, in GHz", CJAxisScale::TickValues(5.8e9, 5.8e9 + 1.0, 1e9, 5), 4,
       {"5.8000000000", "5.8000000005", "5.8000000010"}},
      {"already apart", CJAxisScale::TickValues(0.0, 1.0, 1.0, 5), 1, {"0.0", "0.5", "1.0"}},
      {"equal values stay as asked", {3.0, 3.0, 3.0}, 2, {"3.00", "3.00", "3.00"}},
      {"no more than 12 decimals", {1.0, 1.0 + 1e-14}, 0, {"1.000000000000", "1.000000000000"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CJAxisScale::MakeTickLabels(c.values, c.decimals), c.labels) << c.name;
  }
}
