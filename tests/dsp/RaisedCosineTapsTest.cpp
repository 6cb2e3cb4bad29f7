/*
 * Checks the tap designs of CJFIR against pulse formulas evaluated independently in long double.
 * The main test asks CJFIR for a tap count, designs a filter of that length and compares each tap
 * with ClosedForm at the tap's time in symbols, counting how often the formula's 0/0 points were
 * met. The other tests pin one such limit analytically, the clamping of the roll-off, the steps of
 * the roll-off table behind the tap counts, and the errors for bad arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "dsp/CJFIR.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr long double kTapsPi = std::numbers::pi_v<long double>;

// The textbook pulses, t in symbol periods.
long double RaisedCosine(long double t, long double alpha) {
  // At t = 0 this is 0/0 and gives NaN, so the tests reach the formula through ClosedForm, which
  // steps around that point.
  const long double sinc = std::sin(kTapsPi * t) / (kTapsPi * t);
  return sinc * std::cos(kTapsPi * alpha * t) / (1.0L - 4.0L * alpha * alpha * t * t);
}
// The scale is part of what the taps are held to: the limit at t = 0 is 1 - alpha + 4 alpha / pi,
// not 1 as for the raised cosine.
long double RootRaisedCosine(long double t, long double alpha) {
  return (std::sin(kTapsPi * t * (1.0L - alpha)) +
          4.0L * alpha * t * std::cos(kTapsPi * t * (1.0L + alpha))) /
         (kTapsPi * t * (1.0L - 16.0L * alpha * alpha * t * t));
}

// The pulse at t symbols; where its formula is 0/0 (t = 0, and 1 - (k alpha t)^2 = 0 with k = 2 for
// the raised cosine and 4 for the root) the mean of the values just either side, which is the limit
// to second order.
double ClosedForm(const std::function<long double(long double)>& pulse, double t, double k,
                  double alpha, int* specialPoints) {
  const double kat = k * alpha * t;
  // With k = 4 and alpha = 0.25, t = 1 gives kat = 1 and a zero denominator. The tolerance also
  // catches a kat that rounding leaves slightly off 1, where the quotient would be mostly rounding
  // noise.
  if (t != 0.0 && std::abs(1.0 - kat * kat) > 1e-9) return static_cast<double>(pulse(t));
  ++*specialPoints;
  // Near a special point numerator and denominator both shrink with the step, so a much smaller
  // step would magnify rounding. The error of the mean goes with the step squared, about 1e-12,
  // far below the 2e-6 the taps are allowed.
  constexpr long double kStep = 1e-6L;
  return static_cast<double>(0.5L * (pulse(t - kStep) + pulse(t + kStep)));
}

// Taps lie 1 / samplesPerSymbol symbols apart, so the grid hits the point t = 1 / (k alpha) when
// samplesPerSymbol / (k alpha) is whole. For the raised cosine, 0.5 at 4 gives 4 taps off the
// centre, while 0.22 at 2 gives about 4.5 and falls between taps.
struct PulseCase {
  double alpha;
  int samplesPerSymbol;
};

// Roll-offs and oversampling factors where the grid hits the special points, and where it does not.
const PulseCase kCases[] = {{0.05, 2}, {0.22, 2}, {0.25, 4}, {0.35, 4},
                            {0.5, 4},  {0.5, 8},  {1.0, 3}};

TEST(RaisedCosineTapsTest, BothDesignsMatchTheClosedFormPulseIncludingItsSpecialPoints) {
  constexpr double kSymbolRate = 1.0e6;
  int rcSpecial = 0;
  int rrcSpecial = 0;
  for (const PulseCase& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "alpha " << c.alpha << ", " << c.samplesPerSymbol << " per symbol");
    const double fs = kSymbolRate * c.samplesPerSymbol;
    const auto alpha = static_cast<float>(c.alpha);
    // Pairs a CJFIR design method with its reference pulse, the k of that pulse's denominator and
    // the counter for its special points, so one loop can check both designs.
    struct Design {
      int numTaps;
      void (CJFIR::*make)(double, double, double, int);
      std::function<long double(long double)> pulse;
      double k;
      int* special;
    };
    const Design designs[] = {
        {CJFIR::CalcNumTapsRaisedCosine(alpha, c.samplesPerSymbol), &CJFIR::MakeRaisedCosineTaps,
         [&](long double t) { return RaisedCosine(t, c.alpha); }, 2.0, &rcSpecial},
        {CJFIR::CalcNumTapsRootRaisedCosine(alpha, c.samplesPerSymbol),
         &CJFIR::MakeRootRaisedCosineTaps,
         [&](long double t) { return RootRaisedCosine(t, c.alpha); }, 4.0, &rrcSpecial},
    };
    for (const Design& d : designs) {
      CJFIR fir;
      (fir.*d.make)(fs, kSymbolRate, c.alpha, d.numTaps);
      // Must be fatal: the loop below indexes the taps up to d.numTaps and would run past the span
      // if the filter held fewer.
      ASSERT_EQ(fir.GetNumTaps(), d.numTaps);
      const std::span<const float> taps = fir.GetTaps();
      for (int i = 0; i < d.numTaps; ++i) {
        // The counts are odd, so the integer division gives the centre tap. With 77 taps at 4 per
        // symbol, tap 38 is t = 0 and tap 0 is t = -9.5.
        const double tSymbols = static_cast<double>(i - d.numTaps / 2) / c.samplesPerSymbol;
        EXPECT_NEAR(taps[i], ClosedForm(d.pulse, tSymbols, d.k, c.alpha, d.special), 2e-6)
            << "tap " << i;
      }
    }
  }
  // The centre of every design, and the zeros of the denominators that the grids hit.
  EXPECT_GT(rcSpecial, static_cast<int>(std::size(kCases)));
  // The centres alone make each counter equal to the number of cases, so the strict comparison
  // proves that off-centre special points were reached too.
  EXPECT_GT(rrcSpecial, static_cast<int>(std::size(kCases)));
}

TEST(RaisedCosineTapsTest, RootRaisedCosineUsesItsLimitOneSymbolOffAtQuarterRollOff) {
  CJFIR fir;
  // 17 taps at 4 samples per symbol put the centre at tap 8 and one symbol either side at taps 4
  // and 12. With roll-off 0.25 the denominator is zero exactly there.
  fir.MakeRootRaisedCosineTaps(4.0, 1.0, 0.25, 17);
  const double a = 0.25;
  // For a = 0.25 both angles are pi, so the sine term vanishes and the limit is 0.25 / sqrt(2) *
  // -(1 - 2 / pi), about -0.0642.
  const double limit = a / std::sqrt(2.0) *
                       ((1 + 2 / std::numbers::pi) * std::sin(std::numbers::pi / (4 * a)) +
                        (1 - 2 / std::numbers::pi) * std::cos(std::numbers::pi / (4 * a)));
  EXPECT_NEAR(fir.GetTaps()[8 - 4], limit, 1e-7);
  EXPECT_NEAR(fir.GetTaps()[8 + 4], limit, 1e-7);
  EXPECT_NEAR(fir.GetTaps()[8], 1.0 - a + 4.0 * a / std::numbers::pi, 1e-7);
}

TEST(RaisedCosineTapsTest, RaisedCosineLimitsItsRollOff) {
  CJFIR limited;
  CJFIR full;
  // A roll-off above 1 must give exactly the taps of roll-off 1, hence the comparison without
  // tolerance.
  limited.MakeRaisedCosineTaps(8.0, 1.0, 1.5, 33);
  full.MakeRaisedCosineTaps(8.0, 1.0, 1.0, 33);
  EXPECT_TRUE(std::ranges::equal(limited.GetTaps(), full.GetTaps()));

  CJFIR sinc;
  sinc.MakeRaisedCosineTaps(8.0, 1.0, 0.0, 33);
  for (int i = 0; i < 33; ++i) {
    const double x = std::numbers::pi * (i - 16) / 8.0;
    // Roll-off 0 leaves the plain sinc. Tap 16 is the centre, where sin(x) / x would be 0/0, and
    // taps 8 and 24 are its first zeros.
    EXPECT_NEAR(sinc.GetTaps()[i], i == 16 ? 1.0 : std::sin(x) / x, 1e-7) << i;
  }
}

TEST(RaisedCosineTapsTest, TapCountFollowsTheRollOffTableAtItsBoundaries) {
  struct Row {
    float alpha;
    int symbols;
    int symbolsJustBelow;
  };
  // Each alpha is the inclusive lower edge of its step, and symbolsJustBelow equals symbols of the
  // next row: 0.34 gives 19, the next smaller float 21.
  const Row rows[] = {{0.98f, 7, 9},   {0.81f, 9, 11},  {0.67f, 11, 13},  {0.51f, 13, 15},
                      {0.44f, 15, 17}, {0.38f, 17, 19}, {0.34f, 19, 21},  {0.30f, 21, 25},
                      {0.25f, 25, 29}, {0.20f, 29, 33}, {0.175f, 33, 41}, {0.15f, 41, 51},
                      {0.13f, 51, 71}, {0.10f, 71, 151}};
  for (const Row& r : rows) {
    const float below = std::nextafter(r.alpha, 0.0f);
    // One sample per symbol shows the span itself (always odd).
    EXPECT_EQ(CJFIR::CalcNumTapsRaisedCosine(r.alpha, 1), r.symbols) << r.alpha;
    EXPECT_EQ(CJFIR::CalcNumTapsRaisedCosine(below, 1), r.symbolsJustBelow) << r.alpha;
    // The root design is twice as long plus one, so it stays odd: 2 * 7 + 1 = 15 for the first
    // row.
    EXPECT_EQ(CJFIR::CalcNumTapsRootRaisedCosine(r.alpha, 1), 2 * r.symbols + 1) << r.alpha;
  }
  EXPECT_EQ(CJFIR::CalcNumTapsRaisedCosine(1.5f, 1), 7);
  // Below the last edge the span stays at 151 symbols, however small the positive roll-off is.
  EXPECT_EQ(CJFIR::CalcNumTapsRaisedCosine(1e-6f, 1), 151);
  // An even product gains one tap.
  EXPECT_EQ(CJFIR::CalcNumTapsRaisedCosine(0.35f, 4), 77);
  // The root count doubles the count already made odd: 19 * 4 = 76 becomes 77, then 2 * 77 + 1 =
  // 155.
  EXPECT_EQ(CJFIR::CalcNumTapsRootRaisedCosine(0.35f, 4), 155);
  EXPECT_EQ(CJFIR::CalcNumTapsRaisedCosine(0.22f, 2), 59);
  EXPECT_EQ(CJFIR::CalcNumTapsRootRaisedCosine(0.22f, 2), 119);
  EXPECT_EQ(CJFIR::CalcNumTapsRaisedCosine(0.35f, 3), 57);
}

TEST(RaisedCosineTapsTest, BadDesignArgumentsGiveTheirErrors) {
  CJFIR fir;
  const std::string kRcCount = "CJFIR::CalcNumTapsRaisedCosine\n";
  // The first row has both arguments wrong, so its message fixes the order of the checks. NaN has
  // its own row because it compares false with everything and would slip past a plain alpha <= 0
  // test. The overflow row needs 151 * 100000000 taps, beyond a 32-bit int, and is blamed on the
  // oversampling. The root count passes through the raised cosine count, so its trail names both,
  // innermost first.
  const ExpectedError cases[] = {
      {"oversampling checked first", [] { (void)CJFIR::CalcNumTapsRaisedCosine(0.0f, 0); }, 0,
       "Invalid oversample rate.", kRcCount},
      {"zero roll-off", [] { (void)CJFIR::CalcNumTapsRaisedCosine(0.0f, 2); }, 0,
       "Invalid filter parameter.", kRcCount},
      {"NaN roll-off", [] { (void)CJFIR::CalcNumTapsRaisedCosine(std::nanf(""), 2); }, 0,
       "Invalid filter parameter.", kRcCount},
      {"count beyond int", [] { (void)CJFIR::CalcNumTapsRaisedCosine(0.05f, 100000000); }, 0,
       "Invalid oversample rate.", kRcCount},
      {"root count", [] { (void)CJFIR::CalcNumTapsRootRaisedCosine(-0.5f, 2); }, 0,
       "Invalid filter parameter.", kRcCount + "CJFIR::CalcNumTapsRootRaisedCosine\n"},
      {"raised cosine without taps", [&] { fir.MakeRaisedCosineTaps(8.0, 1.0, 0.3, 0); }, 0,
       "Invalid number of filter coefficients.", "CJFIR::MakeRaisedCosineTaps\n"},
      {"root raised cosine without taps", [&] { fir.MakeRootRaisedCosineTaps(8.0, 1.0, 0.3, -1); },
       0, "Invalid number of filter coefficients.", "CJFIR::MakeRootRaisedCosineTaps\n"},
  };
  ExpectErrors(cases);
}

}  // namespace
