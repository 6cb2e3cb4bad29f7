#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ToneMeasures.h"
#include "dsp/CJCFIR.h"
#include "dsp/CJCInterpolate.h"
#include "dsp/FilterTables.h"
#include "dsp/RateFactors.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

// One stage of each factor: a tone at 0.3 of the input rate passes within 0.001 dB and each of its
// images, at 0.3 + k of the input rate (k = 1 .. F - 1), lies at least 88 dB down.
TEST(CJCInterpolateTest, EachStagePassesTheToneAndRemovesItsImages) {
  for (const int factor : {2, 3, 5, 7}) {
    SCOPED_TRACE(testing::Message() << "factor " << factor);
    const int numIn = 100;
    const std::vector<CJComplex> tone = ComplexTone(numIn, 0.3);
    CJCInterpolate interpolator;
    ASSERT_TRUE(interpolator.SetInterpolationRate(factor));
    interpolator.Compute(tone.data(), numIn, 1.0e5);
    const CJCArrayTD& out = *interpolator.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), numIn * factor);
    EXPECT_DOUBLE_EQ(out.GetSampleRate(), 1.0e5 * factor);
    EXPECT_NEAR(AmplitudeDb(ToneAmplitude(out.GetSpan(), 0.3 / factor)), 0.0, 0.001);
    for (int k = 1; k < factor; ++k) {
      EXPECT_LT(AmplitudeDb(ToneAmplitude(out.GetSpan(), (0.3 + k) / factor)), -88.0)
          << "image " << k;
    }
  }
}

TEST(CJCInterpolateTest, SixRunsAStageByTwoThenByThreeAndHoldsAConstant) {
  const std::vector<CJComplex> constant(1000, CJComplex(0.75f, -0.5f));
  CJCArrayTD block;
  block.Set(constant.data(), 1000, 100.0e3, 4.0e-3);
  block.SetCenterFreq(900.0e6);
  block.SetBandwidth(60.0e3);
  CJCInterpolate interpolator;
  ASSERT_TRUE(interpolator.SetInterpolationRate(6));
  interpolator.Compute(&block);
  const CJCArrayTD& out = *interpolator.GetOutput();
  ASSERT_EQ(out.GetNumPoints(), 6000);
  EXPECT_DOUBLE_EQ(out.GetSampleRate(), 600.0e3);
  EXPECT_DOUBLE_EQ(out.GetTimeOrigin(), 4.0e-3);
  EXPECT_DOUBLE_EQ(out.GetCenterFreq(), 900.0e6);
  EXPECT_DOUBLE_EQ(out.GetBandwidth(), 60.0e3);
  for (int i = 0; i < 6000; ++i) {
    ASSERT_NEAR(out.GetData()[i].re, 0.75f, 0.75f * 2e-4) << i;
    ASSERT_NEAR(out.GetData()[i].im, -0.5f, 0.5f * 2e-4) << i;
  }
  // Raw samples carry no description.
  interpolator.Compute(constant.data(), 1000, 100.0e3);
  EXPECT_EQ(interpolator.GetOutput()->GetTimeOrigin(), 0.0);
  EXPECT_EQ(interpolator.GetOutput()->GetCenterFreq(), 0.0);
  EXPECT_EQ(interpolator.GetOutput()->GetBandwidth(), 0.0);
}

// Every valid rate up to 100, on 6 points: every stage is shorter than its table and wraps round
// the circular block. Input sample i lands on output point i x rate, and a slow tone stays that
// tone.
TEST(CJCInterpolateTest, EveryValidRateInterpolatesEvenBlocksShorterThanItsTables) {
  for (int rate = 1; rate <= 100; ++rate) {
    CJCInterpolate interpolator;
    int rest = rate;
    for (const int p : {2, 3, 5, 7}) {
      while (rest % p == 0) rest /= p;
    }
    if (!interpolator.SetInterpolationRate(rate)) {
      EXPECT_NE(rest, 1) << rate;
      continue;
    }
    SCOPED_TRACE(testing::Message() << "rate " << rate);
    EXPECT_EQ(rest, 1);
    const int numIn = 6;
    const std::vector<CJComplex> tone = ComplexTone(numIn, 1.0 / numIn);
    interpolator.Compute(tone.data(), numIn, 1.0);
    const CJCArrayTD& out = *interpolator.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), numIn * rate);
    EXPECT_DOUBLE_EQ(out.GetSampleRate(), rate);
    const std::vector<CJComplex> expected = ComplexTone(numIn * rate, 1.0 / (numIn * rate));
    for (int m = 0; m < numIn * rate; ++m) {
      EXPECT_NEAR(out.GetData()[m].re, expected[m].re, 1e-3) << m;
      EXPECT_NEAR(out.GetData()[m].im, expected[m].im, 1e-3) << m;
    }
  }
}

// The stages filter from the input points alone; their output is, to the bit, that of inserting the
// zeros (with gain F on the kept points) and filtering the whole block with each stage's table,
// the NR receiver's rate of 64 among them. A second block at the same rate reuses the stages.
TEST(CJCInterpolateTest, StagesGiveTheBitsOfFilteringTheZeroFilledBlock) {
  const std::vector<CJComplex> x = RandomComplex(300, 17);
  for (const int rate : {2, 6, 35, 64, 210}) {
    SCOPED_TRACE(testing::Message() << "rate " << rate);
    RateFactors factors;
    ASSERT_TRUE(factors.Split(rate));
    std::vector<CJComplex> expected = x;
    for (const int factor : factors.SmallestFirst()) {
      std::vector<CJComplex> filled(expected.size() * factor);
      const auto gain = static_cast<float>(factor);
      for (std::size_t i = 0; i < expected.size(); ++i) {
        filled[i * factor] = {expected[i].re * gain, expected[i].im * gain};
      }
      const std::span<const float> taps = InterpolationStageTaps(factor);
      CJCFIR filter;
      filter.SetTaps(taps.data(), static_cast<int>(taps.size()));
      filter.Apply(filled.data(), static_cast<int>(filled.size()));
      expected.assign(filter.GetOutputData(), filter.GetOutputData() + filled.size());
    }
    CJCInterpolate interpolator;
    ASSERT_TRUE(interpolator.SetInterpolationRate(rate));
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(interpolator.SetInterpolationRate(rate));
      interpolator.Compute(x.data(), static_cast<int>(x.size()), 1.0);
      const CJCArrayTD& out = *interpolator.GetOutput();
      ASSERT_EQ(out.GetNumPoints(), static_cast<int>(expected.size()));
      ASSERT_EQ(std::memcmp(out.GetData(), expected.data(), sizeof(CJComplex) * expected.size()), 0);
    }
  }
}

TEST(CJCInterpolateTest, RefusedRatesKeepThePreviousOne) {
  CJCInterpolate interpolator;
  ASSERT_TRUE(interpolator.SetInterpolationRate(5));
  for (const int rate : {11, 26, 0, -2})
    EXPECT_FALSE(interpolator.SetInterpolationRate(rate)) << rate;
  const std::vector<CJComplex> x = ComplexTone(10, 0.1);
  interpolator.Compute(x.data(), 10, 1.0);
  EXPECT_EQ(interpolator.GetOutput()->GetNumPoints(), 50);
  // A fresh interpolator, whose rate is unset, refuses 0 too.
  CJCInterpolate fresh;
  EXPECT_FALSE(fresh.SetInterpolationRate(0));
}

TEST(CJCInterpolateTest, BadCallsGiveTheirErrors) {
  const std::vector<CJComplex> x = ComplexTone(4096, 0.0);
  CJCInterpolate unset;
  CJCInterpolate interpolator;
  interpolator.SetInterpolationRate(1 << 20);
  const std::string kTrail = "CJCInterpolate::Compute\n";
  const ExpectedError cases[] = {
      {"null data", [&] { interpolator.Compute(nullptr, 16, 1.0); }, 0,
       "Null pointer to input data.", kTrail},
      {"null block", [&] { interpolator.Compute(nullptr); }, 0, "Null pointer to input data.",
       kTrail},
      {"no points", [&] { interpolator.Compute(x.data(), 0, 1.0); }, 0,
       "Invalid number of input points.", kTrail},
      {"output beyond int", [&] { interpolator.Compute(x.data(), 4096, 1.0); }, 0,
       "Invalid number of input points.", kTrail},
      {"sample rate", [&] { interpolator.Compute(x.data(), 16, 0.0); }, 0,
       "Invalid input sample rate.", kTrail},
      {"no rate", [&] { unset.Compute(x.data(), 16, 1.0); }, 0,
       "Coding error: Call SetInterpolationRate() first.", kTrail},
  };
  ExpectErrors(cases);
}

}  // namespace
