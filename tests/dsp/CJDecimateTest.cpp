#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "SpectrumTestBlocks.h"
#include "ToneMeasures.h"
#include "core/CJFArrayTD.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJDecimate.h"
#include "support/ErrorExpectations.h"

namespace {

// The rates up to 100 whose only prime factors are 2, 3, 5 and 7.
std::vector<int> ValidRatesUpTo100() {
  std::vector<int> rates;
  for (int r = 1; r <= 100; ++r) {
    int rest = r;
    for (const int p : {2, 3, 5, 7}) {
      while (rest % p == 0) rest /= p;
    }
    if (rest == 1) rates.push_back(r);
  }
  return rates;
}

std::vector<float> RealParts(std::span<const CJComplex> x) {
  std::vector<float> re;
  for (const CJComplex& v : x) re.push_back(v.re);
  return re;
}

std::vector<CJComplex> AsComplex(const float* values, int n) {
  std::vector<CJComplex> x;
  for (int i = 0; i < n; ++i) x.emplace_back(values[i], 0.0f);
  return x;
}

// One stage of each factor: a tone at 0.3 of the output rate passes within 0.001 dB, one at 0.7 of
// it lies at least 78 dB down. Both tones are whole cycles in the block (the filter is circular),
// for the complex decimator and, with cosines, for the real one.
TEST(CJDecimateTest, EachStagePassesAndStopsItsTones) {
  for (const int factor : {2, 3, 5, 7}) {
    SCOPED_TRACE(testing::Message() << "factor " << factor);
    const int numOut = 200;
    const int numIn = numOut * factor;
    const double inRate = 1.0e6;
    CJCDecimate complex;
    CJDecimate real;
    ASSERT_TRUE(complex.SetDecimationRate(factor));
    ASSERT_TRUE(real.SetDecimationRate(factor));
    for (const double toneOfOutRate : {0.3, 0.7}) {
      const std::vector<CJComplex> tone = ComplexTone(numIn, toneOfOutRate / factor);
      complex.Decimate(tone.data(), numIn, inRate);
      const CJCArrayTD& out = *complex.GetOutput();
      ASSERT_EQ(out.GetNumPoints(), numOut);
      EXPECT_DOUBLE_EQ(out.GetSampleRate(), inRate / factor);

      const std::vector<float> cosine = RealParts(tone);
      real.Decimate(cosine.data(), numIn, inRate);
      ASSERT_EQ(real.GetNumPoints(), numOut);
      EXPECT_DOUBLE_EQ(real.GetSampleRate(), inRate / factor);
      const std::vector<CJComplex> realOut = AsComplex(real.GetOutputData(), numOut);

      if (toneOfOutRate < 0.5) {
        EXPECT_NEAR(AmplitudeDb(ToneAmplitude(out.GetSpan(), toneOfOutRate)), 0.0, 0.001);
        EXPECT_NEAR(AmplitudeDb(RmsLevel(realOut) * std::sqrt(2.0)), 0.0, 0.001);
      } else {
        EXPECT_LT(AmplitudeDb(RmsLevel(out.GetSpan())), -78.0);
        EXPECT_LT(AmplitudeDb(RmsLevel(realOut) * std::sqrt(2.0)), -78.0);
      }
    }
  }
}

TEST(CJDecimateTest, TwelveRunsAStageByThreeThenTwoByTwoAndKeepsTheDescription) {
  int twos = -1, threes = -1, fives = -1, sevens = -1;
  EXPECT_TRUE(CJDecimate::GetRateFactors(12, &twos, &threes, &fives, &sevens));
  EXPECT_EQ(twos, 2);
  EXPECT_EQ(threes, 1);
  EXPECT_EQ(fives + sevens, 0);

  // 30 kHz is 0.3 of the output rate: 300 whole cycles in the block.
  const std::unique_ptr<CJCArrayTD> blockOwner =
      MakeBlock(ComplexTone(12000, 30.0e3 / 1.2e6, 0.5), 1.2e6);
  CJCArrayTD& block = *blockOwner;
  block.SetTimeOrigin(-2.5e-3);
  block.SetCenterFreq(2.4e9);
  block.SetBandwidth(1.0e6);
  CJCDecimate decimator;
  ASSERT_TRUE(decimator.SetDecimationRate(12));
  decimator.Decimate(&block);
  const CJCArrayTD& out = *decimator.GetOutput();
  ASSERT_EQ(out.GetNumPoints(), 1000);
  EXPECT_DOUBLE_EQ(out.GetSampleRate(), 100.0e3);
  EXPECT_NEAR(AmplitudeDb(ToneAmplitude(out.GetSpan(), 0.3) / 0.5), 0.0, 0.005);
  EXPECT_DOUBLE_EQ(out.GetTimeOrigin(), -2.5e-3);
  EXPECT_DOUBLE_EQ(out.GetCenterFreq(), 2.4e9);
  // The stages pass 0.8 of the output rate; a narrower signal keeps its own bandwidth.
  EXPECT_DOUBLE_EQ(out.GetBandwidth(), 80.0e3);
  block.SetBandwidth(50.0e3);
  decimator.Decimate(&block);
  EXPECT_DOUBLE_EQ(decimator.GetOutput()->GetBandwidth(), 50.0e3);
  // Raw samples carry no description.
  decimator.Decimate(block.GetData(), block.GetNumPoints(), 1.2e6);
  EXPECT_EQ(decimator.GetOutput()->GetTimeOrigin(), 0.0);
  EXPECT_EQ(decimator.GetOutput()->GetCenterFreq(), 0.0);
  EXPECT_EQ(decimator.GetOutput()->GetBandwidth(), 0.0);
}

// Every valid rate up to 100: the right number of points at the right rate, a constant kept, and
// output point k on input point k x rate. 8 output points leave every stage shorter than its table,
// which still decimates round the circular block.
TEST(CJDecimateTest, EveryValidRateDecimatesEvenBlocksShorterThanItsTables) {
  for (const int rate : ValidRatesUpTo100()) {
    SCOPED_TRACE(testing::Message() << "rate " << rate);
    const int numOut = 8;
    const int numIn = numOut * rate;
    // One cycle of a slow tone over the block: well inside every stage's passband.
    const std::vector<CJComplex> tone = ComplexTone(numIn, 1.0 / numIn);
    CJCDecimate complex;
    ASSERT_TRUE(complex.SetDecimationRate(rate));
    complex.Decimate(tone.data(), numIn, 8.0e5);
    const CJCArrayTD& out = *complex.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), numOut);
    EXPECT_DOUBLE_EQ(out.GetSampleRate(), 8.0e5 / rate);
    for (int k = 0; k < numOut; ++k) {
      EXPECT_NEAR(out.GetData()[k].re, tone[k * rate].re, 1e-3) << k;
      EXPECT_NEAR(out.GetData()[k].im, tone[k * rate].im, 1e-3) << k;
    }

    const std::vector<float> constant(static_cast<std::size_t>(numIn), 0.25f);
    CJFArrayTD block;
    block.Set(constant.data(), numIn, 8.0e5, 0.0);
    CJDecimate real;
    ASSERT_TRUE(real.SetDecimationRate(rate));
    real.Decimate(&block);
    ASSERT_EQ(real.GetNumPoints(), numOut);
    for (int k = 0; k < numOut; ++k) EXPECT_NEAR(real.GetOutputData()[k], 0.25f, 0.25f * 1e-3) << k;
  }
}

TEST(CJDecimateTest, OnlyRatesOfTwoThreeFiveAndSevenAreAccepted) {
  CJCDecimate complex;
  CJDecimate real;
  ASSERT_TRUE(complex.SetDecimationRate(4));
  ASSERT_TRUE(real.SetDecimationRate(4));
  for (const int rate : {11, 13, 22, 0, -4}) {
    EXPECT_FALSE(complex.SetDecimationRate(rate)) << rate;
    EXPECT_FALSE(real.SetDecimationRate(rate)) << rate;
  }
  // The refused rates left rate 4 in force.
  const std::vector<CJComplex> x = ComplexTone(40, 0.0);
  complex.Decimate(x.data(), 40, 1.0);
  EXPECT_EQ(complex.GetOutput()->GetNumPoints(), 10);
  const std::vector<float> re = RealParts(x);
  real.Decimate(re.data(), 40, 1.0);
  EXPECT_EQ(real.GetNumPoints(), 10);
}

TEST(CJDecimateTest, ValidRatesRoundUpAndDown) {
  struct Case {
    double ratio;
    int above;
    int below;
  };
  const Case cases[] = {{10.2, 12, 10}, {11.0, 12, 10}, {13.0, 14, 12}, {12.0, 12, 12}, {1.0, 1, 1},
                        {0.5, 1, 1},    {-3.0, 1, 1},   {1.2, 2, 1},    {97.5, 98, 96}};
  for (const Case& c : cases) {
    EXPECT_EQ(CJDecimate::GetValidRateAbove(c.ratio), c.above) << c.ratio;
    EXPECT_EQ(CJDecimate::GetValidRateBelow(c.ratio), c.below) << c.ratio;
    EXPECT_EQ(CJCDecimate::GetValidRateAbove(c.ratio), c.above) << c.ratio;
    EXPECT_EQ(CJCDecimate::GetValidRateBelow(c.ratio), c.below) << c.ratio;
  }
  EXPECT_EQ(CJDecimate::GetValidRateAbove(std::nan("")), 1);
  const int largest = CJDecimate::GetValidRateBelow(1e300);
  EXPECT_GT(largest, 2000000000);
  EXPECT_EQ(CJDecimate::GetValidRateAbove(1e300), largest);
}

TEST(CJDecimateTest, BadCallsGiveTheirErrors) {
  const std::vector<CJComplex> x = ComplexTone(16, 0.0);
  const std::vector<float> re = RealParts(x);
  CJCDecimate unset;
  CJDecimate realUnset;
  CJCDecimate complex;
  complex.SetDecimationRate(7);
  CJDecimate real;
  real.SetDecimationRate(7);
  const std::string kC = "CJCDecimate::Decimate\n";
  const std::string kR = "CJDecimate::Decimate\n";
  const std::string kCount = "Invalid number of input points.";
  const ExpectedError cases[] = {
      {"complex null data", [&] { complex.Decimate(nullptr, 16, 1.0); }, 0,
       "Null pointer to input data.", kC},
      {"complex null block", [&] { complex.Decimate(static_cast<const CJCArrayTD*>(nullptr)); }, 0,
       "Null pointer to input data.", kC},
      {"complex no points", [&] { complex.Decimate(x.data(), 0, 1.0); }, 0, kCount, kC},
      {"complex sample rate", [&] { complex.Decimate(x.data(), 16, 0.0); }, 0,
       "Invalid input sample rate.", kC},
      {"complex no rate", [&] { unset.Decimate(x.data(), 16, 1.0); }, 0,
       "Coding error: Call SetDecimationRate() first.", kC},
      {"complex fewer points than the rate", [&] { complex.Decimate(x.data(), 6, 1.0); }, 0, kCount,
       kC},
      {"real null data", [&] { real.Decimate(nullptr, 16, 1.0); }, 0, "Null pointer to input data.",
       kR},
      {"real null block", [&] { real.Decimate(static_cast<const CJFArrayTD*>(nullptr)); }, 0,
       "Null pointer to input data.", kR},
      {"real no points", [&] { real.Decimate(re.data(), -1, 1.0); }, 0, kCount, kR},
      {"real sample rate", [&] { real.Decimate(re.data(), 16, -5.0); }, 0,
       "Invalid input sample rate.", kR},
      {"real no rate", [&] { realUnset.Decimate(re.data(), 16, 1.0); }, 0,
       "Coding error: Call SetDecimationRate() first.", kR},
      {"real fewer points than the rate", [&] { real.Decimate(re.data(), 6, 1.0); }, 0, kCount, kR},
  };
  ExpectErrors(cases);
}

// Pages this thread has faulted in since it started.
long ThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// A decimator set again to the rate it holds keeps its stages and their buffers, so that a caller may
// set the rate for every block (as input processing does for each piece of a stream): decimating a
// block of the same length again takes no fresh memory. Counted in the pages this thread faults in:
// fresh buffers for a stage's half of a 4 MiB block would fault in 512.
TEST(CJDecimateTest, SettingTheRateHeldKeepsTheStagesBuffers) {
  constexpr int kPoints = 1 << 19;
  const std::vector<CJComplex> samples(kPoints, CJComplex(0.5f, -0.25f));
  CJCDecimate decimator;
  ASSERT_TRUE(decimator.SetDecimationRate(2));
  decimator.Decimate(samples.data(), kPoints, 1e6);
  const long before = ThreadPageFaults();
  ASSERT_TRUE(decimator.SetDecimationRate(2));
  decimator.Decimate(samples.data(), kPoints, 1e6);
  const long stagePages = static_cast<long>(kPoints / 2 * sizeof(CJComplex)) / sysconf(_SC_PAGESIZE);
  EXPECT_LT(ThreadPageFaults() - before, stagePages / 4);
}

}  // namespace
