/*
 * Checks the arithmetic behind axis captions and ticks with tables of inputs and expected results.
 * A label pairs a caption with a divisor that turns base units into the unit shown, and the tick
 * functions take limits in base units together with that divisor. Steps, by contrast, are given in
 * the unit shown. The later tests build on the earlier rules: a rounded step gives the ticks, and
 * the fitted version picks the step by the width of the labels.
 */
#include "plots/CJAxisScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ErrorExpectations.h"

namespace {

// One row of input and expected label. The title test uses a and b as the two limits of the axis;
// the read-out test passes a alone and leaves b at 0.
struct LabelCase {
  AXIS_TYPE type;
  double a;
  double b;
  const char* title;
  double divisor;
};

}  // namespace

TEST(CJAxisScale, AxisTitlesClimbTheUnitLaddersOfBothLimits) {
  // The limit with the larger magnitude picks the unit: -5 MHz against 1 kHz gives MHz, and
  // 9.99e-7 s is still below a microsecond and gives nsec. Angles and the other types without a
  // ladder keep divisor 1 however large the limit is, and a limit that is not a number ends at
  // plain seconds.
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
    // Exact equality is meant: the divisor has to be the very power of ten, not a computed value
    // close to it.
    EXPECT_EQ(label.divisor, c.divisor) << c.title;
  }
}

TEST(CJAxisScale, ReadoutLabelsUseOneValueAndShortUnits) {
  // The sign does not matter here either: -3e-6 s is shown in microseconds. Lengths and ranges use
  // shorter unit names than on the axis titles, such as mm for millimeters, with the same
  // divisors.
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
  // 21 and -1 lie outside the known types. Relative frequency has an axis title but no read-out,
  // so the same type works in one function and throws in the other. The 64 characters are one more
  // than StripUnitsFromText takes.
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
  // The cut is made right at the bracket, so the blank before it stays in the result.
  EXPECT_EQ(CJAxisScale::StripUnitsFromText("Magnitude (dBm)"), "Magnitude ");
  EXPECT_EQ(CJAxisScale::StripUnitsFromText("Time (nsec)"), "Time ");
  EXPECT_EQ(CJAxisScale::StripUnitsFromText("I"), "I");
  EXPECT_EQ(CJAxisScale::StripUnitsFromText("(a) (b)"), "");
  // 63 characters is the longest text accepted.
  EXPECT_EQ(CJAxisScale::StripUnitsFromText(std::string(63, 'a')), std::string(63, 'a'));
}

TEST(CJAxisScale, LabelDecimalsShowEveryTickValue) {
  struct Case {
    double first;
    double last;
    int count;
    int decimals;
  };
  // The count is the number of ticks, ends included, so the step is the span over count - 1: 0 to
  // 2.5 with 11 ticks steps by 0.25 and needs 2 decimals, while 2.4 to 2.5 needs 1 with 2 ticks
  // and 2 with 3, because of 2.45. A single tick shows the first limit, so 0.125 needs 3. Six
  // decimals are the most given, as 0.1234567 shows, and a limit that is not a number gives 0.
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

// Steps of 1, 2 or 5 times a power of ten, never finer than the labels' last decimal.
TEST(CJAxisScale, NiceStepsAreOneTwoOrFiveTimesAPowerOfTen) {
  // Each pair holds the smallest step allowed and the step chosen, which rounds upward: 0.11 gives
  // 0.2, 7 gives 10, and 0.1 stays as it is. Zero, negative and not-a-number requests end at the
  // floor of 1e-12.
  const std::pair<double, double> cases[] = {{0.08, 0.1},   {0.1, 0.1},       {0.11, 0.2},   {0.3, 0.5},
                                             {0.5, 0.5},    {7.0, 10.0},      {160.0, 200.0}, {2.5e-6, 5e-6},
                                             {1e-15, 1e-12}, {0.0, 1e-12},    {-3.0, 1e-12}, {std::nan(""), 1e-12}};
  for (const auto& [atLeast, step] : cases) EXPECT_DOUBLE_EQ(CJAxisScale::NiceStep(atLeast), step) << atLeast;
}

// Ticks at the multiples of the step inside the limits, each labelled with its exact value and placed
// as a fraction of the way from the first limit: a narrow span far from 0 in a large unit, limits that
// are not multiples, negative values (zero without a sign), limits given in reverse, fewest decimals.
TEST(CJAxisScale, TicksStandAtMultiplesOfTheStepWithTheirExactValues) {
  struct Case {
    const char* name;
    std::vector<CJTick> ticks;
    std::vector<std::string> labels;
    std::vector<double> fractions;
  };
  // In the first case the limits are in Hz and the step of 2e-5 is in GHz. The first multiple
  // inside is 2.39996, which lies 0.00001 into a span of 0.0001, so its fraction is 0.1. In the
  // second case 0.5 Hz steps around 5.8 GHz need ten decimals, and the tick at -0.5 Hz is 0.125 of
  // 1.25 Hz from the start, again 0.1.
  const Case cases[] = {
      {"100 kHz at 2.4 GHz, in GHz", CJAxisScale::TicksAt(2.39995e9, 2.40005e9, 1e9, 2e-5),
       {"2.39996", "2.39998", "2.40000", "2.40002", "2.40004"}, {0.1, 0.3, 0.5, 0.7, 0.9}},
      {"1.25 Hz at 5.8 GHz, in GHz", CJAxisScale::TicksAt(5.8e9 - 0.625, 5.8e9 + 0.625, 1e9, 5e-10),
       {"5.7999999995", "5.8000000000", "5.8000000005"}, {0.1, 0.5, 0.9}},
      {"0 ... 0.73", CJAxisScale::TicksAt(0.0, 0.73, 1.0, 0.2), {"0.0", "0.2", "0.4", "0.6"},
       {0.0, 0.2 / 0.73, 0.4 / 0.73, 0.6 / 0.73}},
      {"-1.2 ... 3.4", CJAxisScale::TicksAt(-1.2, 3.4, 1.0, 2.0), {"0", "2"}, {1.2 / 4.6, 3.2 / 4.6}},
      {"-0.3 ... 0.3 in tenths", CJAxisScale::TicksAt(-0.3, 0.3, 1.0, 0.1),
       {"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3"}, {0.0, 1.0 / 6, 2.0 / 6, 0.5, 4.0 / 6, 5.0 / 6, 1.0}},
      {"reversed", CJAxisScale::TicksAt(1.0, 0.0, 1.0, 0.5), {"1.0", "0.5", "0.0"}, {0.0, 0.5, 1.0}},
      {"two decimals at least", CJAxisScale::TicksAt(0.0, 10.0, 1.0, 5.0, 2), {"0.00", "5.00", "10.00"},
       {0.0, 0.5, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> labels;
    for (const CJTick& tick : c.ticks) labels.push_back(tick.label);
    EXPECT_EQ(labels, c.labels);
    // The loop indexes both lists, so a difference in length has to end the test here.
    ASSERT_EQ(c.ticks.size(), c.fractions.size());
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      EXPECT_NEAR(c.ticks[i].fraction, c.fractions[i], 1e-6) << c.ticks[i].label;
      // The value must equal what its own label reads back as, to the last bit, so the rounding of
      // base-unit limits or of repeated steps may not leak into it.
      EXPECT_EQ(c.ticks[i].value, std::stod(c.ticks[i].label)) << c.ticks[i].label;
    }
  }
}

// The finest step whose labels fit: labels every tenth of a long axis, fewer where they are long or
// the axis short, one at a span of zero width, the ends kept within the room beside the axis, none for
// limits that are not finite.
TEST(CJAxisScale, FittedTicksTakeTheFinestStepWhoseLabelsFit) {
  // A made-up font of 7 pixels per character makes the results independent of real fonts: 0.999996
  // has 8 characters and takes 56 pixels.
  const auto sevenPerCharacter = [](const std::string& label) { return 7 * static_cast<int>(label.size()); };
  struct Case {
    const char* name;
    double first;
    double last;
    CJTickAxis axis;
    std::vector<std::string> labels;
    std::vector<int> offsetsPx;
  };
  // The offsets shift labels that would stick out at the ends. A centred label of 56 pixels
  // reaches 28 past its tick: with 30 pixels of room it stays put, with none the first moves by 28
  // and the last by -28. The waveform ending at 999.999 stops at 900, since 1000 lies outside the
  // limits.
  const Case cases[] = {
      {"0 ... 1 on 600 pixels", 0.0, 1.0, {600, 1, 30, 30},
       {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}, std::vector<int>(11, 0)},
      {"0 ... 1 on 300 pixels, every fifth at most", 0.0, 1.0, {300, 5, 30, 30}, {"0.0", "0.5", "1.0"}, {0, 0, 0}},
      {"8 kHz at 1 GHz on 300 pixels", 0.999996e9, 1.000004e9, {300, 2, 30, 30},
       {"0.999996", "0.999998", "1.000000", "1.000002", "1.000004"}, {0, 0, 0, 0, 0}},
      {"8 kHz at 1 GHz on 400 pixels with no room at the ends", 0.999996e9, 1.000004e9, {400, 2, 0, 0},
       {"0.999996", "0.999998", "1.000000", "1.000002", "1.000004"}, {28, 0, 0, 0, -28}},
      {"1 s waveform in msec", 0.0, 999.999, {600, 1, 30, 30},
       {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900"}, std::vector<int>(10, 0)},
      {"zero width", 2.5, 2.5, {600, 1, 30, 30}, {"2.5"}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases near 1 GHz are labelled in GHz and the rest in their own unit, so the size of the
    // first limit is enough to choose the divisor.
    const CJTickLabels fitted = CJAxisScale::FitTickLabels(c.first, c.last, c.first > 1e6 ? 1e9 : 1.0, c.axis,
                                                           sevenPerCharacter);
    std::vector<std::string> labels;
    for (const CJTick& tick : fitted.ticks) labels.push_back(tick.label);
    EXPECT_EQ(labels, c.labels);
    // There is one offset per tick, in the same order, even where it is 0.
    EXPECT_EQ(fitted.offsetsPx, c.offsetsPx);
  }
  // A limit that is not a number yields an empty result instead of an error.
  EXPECT_TRUE(CJAxisScale::FitTickLabels(0.0, std::nan(""), 1.0, {600, 1, 0, 0}, sevenPerCharacter).ticks.empty());
}
