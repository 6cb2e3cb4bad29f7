// How the OFDM receivers' managers bring a block to their receiver's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJStopFlag.h"
#include "engine/CJOFDMRateChanger.h"
#include "support/HeapBytesInUse.h"

namespace {

using Plan = CJOFDMRateChanger::Plan;

struct RatePlanCase {
  const char* name;
  Plan (*planFor)(double);
  double sampleRateHz;
  Plan expected;
};

Plan MakePlan(int interpolation, double resampleHz, int decimation, bool halfBand, bool after) {
  Plan p;
  p.interpolation = interpolation;
  p.resampleHz = resampleHz;
  p.decimation = decimation;
  p.halfBand = halfBand;
  p.resampleAfterDecimation = after;
  return p;
}

class OFDMRatePlans : public testing::TestWithParam<RatePlanCase> {};

}  // namespace

TEST_P(OFDMRatePlans, FollowTheBlocksRate) {
  const RatePlanCase& c = GetParam();
  const Plan plan = c.planFor(c.sampleRateHz);
  EXPECT_EQ(plan.interpolation, c.expected.interpolation);
  EXPECT_DOUBLE_EQ(plan.resampleHz, c.expected.resampleHz);
  EXPECT_EQ(plan.decimation, c.expected.decimation);
  EXPECT_EQ(plan.halfBand, c.expected.halfBand);
  EXPECT_EQ(plan.resampleAfterDecimation, c.expected.resampleAfterDecimation);
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, OFDMRatePlans,
    testing::Values(
        RatePlanCase{"WLANa20M", CJOFDMRateChanger::ForWLANa, 20.0e6, MakePlan(1, 0.0, 1, false, false)},
        RatePlanCase{"WLANa20MPlus1Hz", CJOFDMRateChanger::ForWLANa, 20.0e6 + 1.0,
                     MakePlan(1, 0.0, 1, false, false)},
        RatePlanCase{"WLANa40M", CJOFDMRateChanger::ForWLANa, 40.0e6, MakePlan(1, 0.0, 1, true, false)},
        RatePlanCase{"WLANa30M72", CJOFDMRateChanger::ForWLANa, 30.72e6,
                     MakePlan(1, 40.0e6, 1, true, false)},
        RatePlanCase{"WLANa61M44", CJOFDMRateChanger::ForWLANa, 61.44e6,
                     MakePlan(1, 80.0e6, 4, false, false)},
        RatePlanCase{"WLANa10M", CJOFDMRateChanger::ForWLANa, 10.0e6, MakePlan(1, 20.0e6, 1, false, false)},
        RatePlanCase{"LTE30M72", CJOFDMRateChanger::ForLTE, 30.72e6, MakePlan(1, 0.0, 1, false, false)},
        RatePlanCase{"LTE61M44", CJOFDMRateChanger::ForLTE, 61.44e6, MakePlan(1, 0.0, 2, false, false)},
        RatePlanCase{"LTE50M", CJOFDMRateChanger::ForLTE, 50.0e6, MakePlan(1, 61.44e6, 2, false, false)},
        RatePlanCase{"NR30M72", CJOFDMRateChanger::ForNR, 30.72e6, MakePlan(64, 0.0, 1, false, true)},
        // 78 = 2 x 3 x 13 is no interpolation rate: 75 and the resampling reach the NR rate.
        RatePlanCase{"NR25M", CJOFDMRateChanger::ForNR, 25.0e6, MakePlan(75, 1.96608e9, 1, false, true)},
        RatePlanCase{"NR3G", CJOFDMRateChanger::ForNR, 3.0e9, MakePlan(1, 1.96608e9, 2, false, true)}),
    [](const testing::TestParamInfo<RatePlanCase>& info) { return std::string(info.param.name); });

// A tone inside the 802.11a band at 30.72 MS/s leaves at 20 MS/s with its frequency and level (the
// resampling to 40 MS/s and the half-band filter between), and the NR plan reaches 1.96608 GS/s
// exactly by interpolation alone.
TEST(CJOFDMRateChanger, ChangesTheBlockToTheReceiversRate) {
  constexpr int kToneSamples = 3072;
  constexpr double kToneHz = 3.0e6;  // 100 cycles in the block, so it is periodic
  std::vector<CJComplex> tone(kToneSamples);
  for (int n = 0; n < kToneSamples; ++n) {
    const double phase = 2.0 * std::numbers::pi * kToneHz * n / 30.72e6;
    tone[static_cast<std::size_t>(n)].Set(std::cos(phase), std::sin(phase));
  }
  CJCArrayTD input;
  input.Set(tone.data(), kToneSamples, 30.72e6, 0.0);
  input.SetCenterFreq(2.4e9);
  CJOFDMRateChanger changer;
  CJCArrayTD output;
  output.Set(&changer.Change(CJOFDMRateChanger::ForWLANa(30.72e6), input));
  EXPECT_DOUBLE_EQ(output.GetSampleRate(), 20.0e6);
  EXPECT_EQ(output.GetNumPoints(), 2000);
  EXPECT_DOUBLE_EQ(output.GetCenterFreq(), 2.4e9);
  double worst = 0.0;
  const std::complex<double> start(output.GetData()[500].re, output.GetData()[500].im);
  for (int n = 500; n < 1500; ++n) {
    const double phase = 2.0 * std::numbers::pi * kToneHz * (n - 500) / 20.0e6;
    const std::complex<double> expected = start * std::polar(1.0, phase);
    const std::complex<double> got(output.GetData()[n].re, output.GetData()[n].im);
    worst = std::max(worst, std::abs(got - expected));
  }
  EXPECT_LT(worst, 2e-3);
  EXPECT_NEAR(std::abs(start), 1.0, 2e-3);

  output.Set(&changer.Change(CJOFDMRateChanger::ForNR(30.72e6), input));
  EXPECT_DOUBLE_EQ(output.GetSampleRate(), 1.96608e9);
  EXPECT_EQ(output.GetNumPoints(), 64 * kToneSamples);
}

// A block at the receiver's rate is handed back as it is, not copied; a cut keeps the first samples
// and the block's description, and a changed block is the tools' output.
TEST(CJOFDMRateChanger, HandsBackABlockAtItsRateItself) {
  std::vector<CJComplex> samples(1000);
  for (std::size_t n = 0; n < samples.size(); ++n) samples[n].Set(static_cast<float>(n), -1.0f);
  CJCArrayTD input;
  input.Set(samples.data(), 1000, 30.72e6, 2.0e-3);
  input.SetCenterFreq(1.9e9);
  CJOFDMRateChanger changer;
  const CJOFDMRateChanger::Plan plan = CJOFDMRateChanger::ForLTE(30.72e6);
  ASSERT_TRUE(plan.ChangesNothing());
  EXPECT_EQ(&changer.Change(plan, input), &input);
  EXPECT_EQ(&changer.ChangeAtMost(plan, input, 30.72e6, 1000), &input);
  const CJCArrayTD& cut = changer.ChangeAtMost(plan, input, 30.72e6, 600);
  ASSERT_NE(&cut, &input);
  ASSERT_EQ(cut.GetNumPoints(), 600);
  EXPECT_EQ(cut.GetData()[599], samples[599]);
  EXPECT_DOUBLE_EQ(cut.GetSampleRate(), 30.72e6);
  EXPECT_DOUBLE_EQ(cut.GetTimeOrigin(), 2.0e-3);
  EXPECT_DOUBLE_EQ(cut.GetCenterFreq(), 1.9e9);
  const CJOFDMRateChanger::Plan halve = CJOFDMRateChanger::ForLTE(61.44e6);
  EXPECT_FALSE(halve.ChangesNothing());
  input.SetSampleRate(61.44e6);
  const CJCArrayTD& halved = changer.Change(halve, input);
  EXPECT_NE(&halved, &input);
  EXPECT_EQ(halved.GetNumPoints(), 500);
}

// A raised stop ends a change after the tool that ran when it came: NR's interpolation by 64 is not
// followed by the rest of the plan, nor is anything handed back.
TEST(CJOFDMRateChanger, StopEndsTheChangeAfterTheToolThatRan) {
  const std::vector<CJComplex> samples(3072, CJComplex(1.0F, 0.0F));
  CJCArrayTD input;
  input.Set(samples.data(), 3072, 30.72e6, 0.0);
  CJStopFlag stop;
  stop.Raise();
  CJOFDMRateChanger changer;
  changer.SetStopFlag(&stop);
  EXPECT_THROW(changer.Change(CJOFDMRateChanger::ForNR(30.72e6), input), CJStopped);
  stop.Lower();
  EXPECT_EQ(changer.Change(CJOFDMRateChanger::ForNR(30.72e6), input).GetNumPoints(), 64 * 3072);
}

// Between blocks the changer holds the block it made and nothing else of that size: its tools'
// set-ups (NR's interpolator and the resampler's transforms) go with the change, so that they do not
// add to all that the receiver and the next block's input processing hold.
TEST(CJOFDMRateChanger, HoldsOnlyTheBlockItMade) {
  const std::vector<CJComplex> samples(100, CJComplex(1.0F, 0.0F));
  CJCArrayTD input;
  input.Set(samples.data(), 100, 1e6, 0.0);
  const Plan plan = CJOFDMRateChanger::ForNR(1e6);
  ASSERT_GT(plan.interpolation, 1);
  ASSERT_GT(plan.resampleHz, 0.0);
  const std::size_t before = HeapBytesInUse();
  CJOFDMRateChanger changer;
  const std::size_t madeBytes = sizeof(CJComplex) * changer.Change(plan, input).GetNumPoints();
  const double heldBlocks = static_cast<double>(HeapBytesInUse() - before) / static_cast<double>(madeBytes);
  EXPECT_LT(heldBlocks, 1.5);
}
