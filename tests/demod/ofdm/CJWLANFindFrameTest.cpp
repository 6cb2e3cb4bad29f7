#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/CJArrayMath.h"
#include "demod/ofdm/CJWLANFindFrame.h"
#include "demod/ofdm/WLANaCodes.h"
#include "support/AwgnSource.h"
#include "support/ErrorExpectations.h"
#include "support/WLANaBurstGenerator.h"

namespace {

constexpr double kRate = 20.0e6;
constexpr int kGuard = 100;  // 5 us at 20 MS/s

void Fill(CJCArrayTD& block, const std::vector<CJComplex>& samples, double timeOrigin = 0.0) {
  block.Set(samples.data(), static_cast<int>(samples.size()), kRate, timeOrigin);
}

const WLANaBurstGenerator& Burst() {
  static const WLANaBurstGenerator burst(WLANA_RATE_24MBPS,
                                         WLANaBurstGenerator::RandomPsdu(200, 4));
  return burst;
}

std::vector<CJComplex> Received(int lead, int trail, std::uint32_t seed) {
  WLANaChannel channel;
  channel.leadingSamples = lead;
  channel.trailingSamples = trail;
  channel.gain = 3.0;
  channel.snrdB = 30.0;
  channel.seed = seed;
  return ReceiveBurst(Burst().GetSamples(), Burst().GetMeanPower(), channel);
}

}  // namespace

// A burst in noise is found a little before it begins and a little after it ends, measured and
// cut out with the guard on both sides.
TEST(CJWLANFindFrame, FindsMeasuresAndCutsOutABurst) {
  constexpr int kLead = 1000;
  const int length = static_cast<int>(Burst().GetSamples().size());
  CJCArrayTD block;
  Fill(block, Received(kLead, 900, 3), 0.25);
  CJWLANFindFrame finder;
  EXPECT_DOUBLE_EQ(finder.GetGuardTime(), 5.0e-6);
  finder.SetInput(&block);
  finder.Compute();
  ASSERT_TRUE(finder.GetStartFound());
  ASSERT_TRUE(finder.GetEndFound());
  const int start = finder.GetStartIndex() + kGuard;  // without the guard
  const int end = finder.GetEndIndex() - kGuard;
  EXPECT_GE(start, kLead - 25);
  EXPECT_LT(start, kLead);
  EXPECT_GE(end, kLead + length);
  EXPECT_LE(end, kLead + length + 25);

  const float rms = CJArrayMath::CalcRMSAverage(block.GetData() + start, end - start + 1);
  EXPECT_NEAR(rms, 3.0 * std::sqrt(Burst().GetMeanPower()), 0.01 * rms);
  EXPECT_NEAR(finder.GetBurstPowerdBm(), 20.0 * std::log10(rms) + 10.0, 1e-4);
  const int count = finder.GetEndIndex() - finder.GetStartIndex() + 1;
  EXPECT_DOUBLE_EQ(finder.GetBurstDuration(), count / kRate);
  for (const CJCArrayTD* out : {&finder.GetBurst(), &finder.GetNormalizedBurst()}) {
    ASSERT_EQ(out->GetNumPoints(), count);
    EXPECT_DOUBLE_EQ(out->GetSampleRate(), kRate);
    EXPECT_DOUBLE_EQ(out->GetTimeOrigin(), 0.25 + finder.GetStartIndex() / kRate);
  }
  const float scale = 0.11267f / rms;
  for (int k = 0; k < count; ++k) {
    const CJComplex& x = block.GetData()[finder.GetStartIndex() + k];
    ASSERT_EQ(finder.GetBurst().GetData()[k], x);
    ASSERT_NEAR(finder.GetNormalizedBurst().GetData()[k].re, x.re * scale, 1e-6);
    ASSERT_NEAR(finder.GetNormalizedBurst().GetData()[k].im, x.im * scale, 1e-6);
  }
}

// A block that begins inside a burst: the first search meets the falling edge before any rising
// one, starts again after it and finds the next burst.
TEST(CJWLANFindFrame, SkipsABurstCutByTheBlockStart) {
  std::vector<CJComplex> samples = Received(0, 700, 5);
  samples.erase(samples.begin(), samples.begin() + 900);
  const std::size_t second = samples.size();
  const std::vector<CJComplex> next = Received(0, 500, 6);
  samples.insert(samples.end(), next.begin(), next.end());
  CJCArrayTD block;
  Fill(block, samples);
  CJWLANFindFrame finder;
  finder.SetGuardTime(0.0);
  finder.SetInput(&block);
  finder.Compute();
  ASSERT_TRUE(finder.GetStartFound() && finder.GetEndFound());
  EXPECT_GE(finder.GetStartIndex(), static_cast<int>(second) - 25);
  EXPECT_LT(finder.GetStartIndex(), static_cast<int>(second));
}

// A burst running to the end of the block has a start but no end; nothing else is written.
TEST(CJWLANFindFrame, ABurstWithoutEndOrNoBurstAtAll) {
  CJWLANFindFrame finder;
  CJCArrayTD whole;
  Fill(whole, Received(600, 400, 7));
  finder.SetInput(&whole);
  finder.Compute();
  ASSERT_TRUE(finder.GetEndFound());
  const int burstPoints = finder.GetBurst().GetNumPoints();

  std::vector<CJComplex> cut = Received(600, 0, 8);
  cut.resize(cut.size() - 300);
  CJCArrayTD open;
  Fill(open, cut);
  finder.SetInput(&open);
  finder.Compute();
  EXPECT_TRUE(finder.GetStartFound());
  EXPECT_FALSE(finder.GetEndFound());
  EXPECT_EQ(finder.GetStartIndex(), 0);
  EXPECT_EQ(finder.GetEndIndex(), open.GetNumPoints() - 1);
  EXPECT_EQ(finder.GetBurstPowerdBm(), -200.0f);
  EXPECT_EQ(finder.GetBurstDuration(), 0.0);
  // The bursts of the earlier run stay.
  EXPECT_EQ(finder.GetBurst().GetNumPoints(), burstPoints);

  std::vector<CJComplex> noise(5000);
  AwgnSource(9).Add(noise, 0.0, 1.0);
  CJCArrayTD noiseOnly;
  Fill(noiseOnly, noise);
  finder.SetInput(&noiseOnly);
  finder.Compute();
  EXPECT_FALSE(finder.GetStartFound());
  EXPECT_FALSE(finder.GetEndFound());
}

// A burst of RMS magnitude 1 is +10 dBm (|x|^2 / 100 W) and is scaled by 0.11267; a negative guard
// time counts as none.
TEST(CJWLANFindFrame, UnitBurstIsTenDBmAndScaledToTheReference) {
  std::vector<CJComplex> samples(4000);
  AwgnSource(10).Add(samples, 0.0, 1e-6);
  for (int k = 1000; k < 3000; ++k) {
    const double angle = 0.37 * k;
    samples[static_cast<std::size_t>(k)].Set(std::cos(angle), std::sin(angle));
  }
  CJCArrayTD block;
  Fill(block, samples);
  CJWLANFindFrame finder;
  finder.SetGuardTime(-1.0);
  finder.SetInput(&block);
  finder.Compute();
  ASSERT_TRUE(finder.GetStartFound() && finder.GetEndFound());
  EXPECT_NEAR(finder.GetBurstPowerdBm(), 10.0f, 0.05f);
  EXPECT_LT(finder.GetStartIndex(), 1000);
  EXPECT_GE(finder.GetStartIndex(), 990);
  EXPECT_GE(finder.GetEndIndex(), 3000);
  EXPECT_LE(finder.GetEndIndex(), 3010);
  const CJComplex& inside = finder.GetNormalizedBurst().GetData()[1000 - finder.GetStartIndex()];
  EXPECT_NEAR(inside.Mag(), 0.11267f, 0.001f);
}

TEST(CJWLANFindFrame, BadInputIsRefused) {
  const std::string trail = "CJWLANFindFrame::Compute\n";
  const CJCArrayTD empty;
  CJCArrayTD noRate;
  Fill(noRate, std::vector<CJComplex>(10));
  noRate.SetSampleRate(-1.0);
  const auto run = [](const CJCArrayTD* input) {
    CJWLANFindFrame finder;
    finder.SetInput(input);
    finder.Compute();
  };
  const ExpectedError cases[] = {
      {"no block", [&] { run(nullptr); }, 0, "Null pointer to input data.", trail},
      {"empty", [&] { run(&empty); }, 0, "Null pointer to input data.", trail},
      {"rate", [&] { run(&noRate); }, 0, "Invalid sample rate for input data.", trail},
  };
  ExpectErrors(cases);
}
