#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "demod/ofdm/CJWLANFindFrame.h"
#include "demod/ofdm/CJWLANaTimeFreqSync.h"
#include "demod/ofdm/WLANaCodes.h"
#include "support/AwgnSource.h"
#include "support/ErrorExpectations.h"
#include "support/WLANaBurstGenerator.h"

namespace {

constexpr double kWLANaTimeFreqSyncRate = 20.0e6;
constexpr int kLead = 600;

const WLANaBurstGenerator& SyncBurst() {
  static const WLANaBurstGenerator burst(WLANA_RATE_24MBPS,
                                         WLANaBurstGenerator::RandomPsdu(150, 12));
  return burst;
}

// |normalised correlation| of n samples at x against n samples at ref.
double Match(const CJComplex* x, const CJComplex* ref, int n) {
  std::complex<double> c;
  double ex = 0.0;
  double er = 0.0;
  for (int k = 0; k < n; ++k) {
    const std::complex<double> a(x[k].re, x[k].im);
    const std::complex<double> b(ref[k].re, ref[k].im);
    c += a * std::conj(b);
    ex += std::norm(a);
    er += std::norm(b);
  }
  return std::abs(c) / std::sqrt(ex * er);
}

// A received block: the burst after kLead samples of noise, with a carrier offset, a gain and a
// phase, at 30 dB SNR; the burst finder cuts it out and normalises it as the receiver does.
struct FoundBurst {
  explicit FoundBurst(double offsetHz, std::uint32_t seed = 1) {
    WLANaChannel channel;
    channel.leadingSamples = kLead;
    channel.trailingSamples = 500;
    channel.gain = 0.4;
    channel.phaseDeg = -70.0;
    channel.freqOffsetHz = offsetHz;
    channel.snrdB = 30.0;
    channel.seed = seed;
    const std::vector<CJComplex> samples =
        ReceiveBurst(SyncBurst().GetSamples(), SyncBurst().GetMeanPower(), channel);
    block.Set(samples.data(), static_cast<int>(samples.size()), kWLANaTimeFreqSyncRate, 0.0);
    finder.SetInput(&block);
    finder.Compute();
  }
  CJCArrayTD block;
  CJWLANFindFrame finder;
};

}  // namespace

// Bursts with carrier offsets of 0, 40 and +-100 kHz at 30 dB SNR: found, the offset measured
// within 2 kHz and removed, and the output starting at the first sample of the short sequence.
// From about 57 kHz the first correlation falls below 0.7 and the joint lag and frequency search
// takes over.
TEST(CJWLANaTimeFreqSync, SynchronisesBurstsWithCarrierOffsets) {
  struct Case {
    double offsetHz;
    bool jointSearch;
  };
  const Case cases[] = {{0.0, false}, {40.0e3, false}, {100.0e3, true}, {-100.0e3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offsetHz);
    FoundBurst received(c.offsetHz);
    ASSERT_TRUE(received.finder.GetStartFound() && received.finder.GetEndFound());
    CJWLANaTimeFreqSync sync;
    EXPECT_TRUE(sync.GetFreqCorrectionOn());
    sync.SetInput(&received.finder.GetNormalizedBurst());
    ASSERT_TRUE(sync.Compute());
    EXPECT_TRUE(sync.GetShortTSFound());
    EXPECT_TRUE(sync.GetLongTSFound());
    EXPECT_EQ(sync.GetJointSearchUsed(), c.jointSearch);
    EXPECT_NEAR(sync.GetFreqOffset(), c.offsetHz, 2.0e3);

    // The short sequence began kLead - start samples into the cut-out burst.
    const CJCArrayTD& out = sync.GetOutput();
    const int shortStart = kLead - received.finder.GetStartIndex();
    EXPECT_EQ(out.GetNumPoints(), received.finder.GetNormalizedBurst().GetNumPoints() - shortStart);
    EXPECT_NEAR(out.GetTimeOrigin() * kWLANaTimeFreqSyncRate, kLead, 0.5);
    // Aligned and freed of offset and phase: the fields match the transmitted ones in place.
    const CJComplex* sent = SyncBurst().GetSamples().data();
    EXPECT_GT(Match(out.GetData(), sent, 160), 0.99);
    EXPECT_GT(Match(out.GetData() + 160, sent + 160, 160), 0.99);
    EXPECT_GT(Match(out.GetData() + 320, sent + 320, 400), 0.99);
    EXPECT_LT(Match(out.GetData() + 161, sent + 160, 160), 0.9);
  }
}

// The offset over 64 bursts at 30 dB SNR with noise of their own: the fine estimate compares the
// long sequence's two periods sample for sample, which leaves about 220 Hz RMS (the noise of 64
// sample pairs at this SNR), where weighting each pair by the inverse of its reference power had
// left about 360 Hz.
TEST(CJWLANaTimeFreqSync, FrequencyOffsetIsMeasuredAsCloselyAsTheLongSequenceAllows) {
  constexpr int kNumBursts = 64;
  double sumSquares = 0.0;
  for (int k = 0; k < kNumBursts; ++k) {
    const double offsetHz = 20.0e3 + 1.0e3 * (k % 7);
    FoundBurst received(offsetHz, 100 + static_cast<std::uint32_t>(k));
    CJWLANaTimeFreqSync sync;
    sync.SetInput(&received.finder.GetNormalizedBurst());
    ASSERT_TRUE(sync.Compute()) << k;
    sumSquares += std::pow(sync.GetFreqOffset() - offsetHz, 2);
  }
  EXPECT_LT(std::sqrt(sumSquares / kNumBursts), 250.0);
}

// The phase removed is the channel's phase as the short sequence carries it; without frequency
// correction no offset is reported or removed, but phase and timing are still corrected.
TEST(CJWLANaTimeFreqSync, PhaseAndFrequencyCorrectionOff) {
  FoundBurst received(0.0, 3);
  CJWLANaTimeFreqSync sync;
  sync.SetInput(&received.finder.GetNormalizedBurst());
  ASSERT_TRUE(sync.Compute());
  EXPECT_NEAR(sync.GetPhaseDeg(), -70.0f, 2.0f);
  sync.SetFreqCorrectionOn(false);
  ASSERT_TRUE(sync.Compute());
  EXPECT_EQ(sync.GetFreqOffset(), 0.0);
  EXPECT_NEAR(sync.GetPhaseDeg(), -70.0f, 2.0f);
  std::complex<double> c;
  const CJComplex* out = sync.GetOutput().GetData();
  for (int k = 0; k < 320; ++k) {
    const CJComplex& s = SyncBurst().GetSamples()[static_cast<std::size_t>(k)];
    c += std::complex<double>(out[k].re, out[k].im) * std::conj(std::complex<double>(s.re, s.im));
  }
  EXPECT_NEAR(std::arg(c), 0.0, 0.05);

  // 100 kHz without frequency correction is not found; neither is the joint search tried.
  FoundBurst offset(100.0e3, 4);
  sync.SetInput(&offset.finder.GetNormalizedBurst());
  EXPECT_FALSE(sync.Compute());
  EXPECT_FALSE(sync.GetShortTSFound());
  EXPECT_FALSE(sync.GetJointSearchUsed());
}

// Noise alone: not found, without an error, and the earlier output stays.
TEST(CJWLANaTimeFreqSync, NoiseOnlyIsNotFound) {
  FoundBurst received(0.0, 5);
  CJWLANaTimeFreqSync sync;
  sync.SetInput(&received.finder.GetNormalizedBurst());
  ASSERT_TRUE(sync.Compute());
  const int kept = sync.GetOutput().GetNumPoints();

  std::vector<CJComplex> noise(3000);
  AwgnSource(6).Add(noise, 0.0, 0.11267 * 0.11267);
  CJCArrayTD block;
  block.Set(noise.data(), static_cast<int>(noise.size()), kWLANaTimeFreqSyncRate, 0.0);
  sync.SetInput(&block);
  EXPECT_FALSE(sync.Compute());
  EXPECT_FALSE(sync.GetShortTSFound());
  EXPECT_FALSE(sync.GetLongTSFound());
  EXPECT_EQ(sync.GetFreqOffset(), 0.0);
  EXPECT_EQ(sync.GetPhaseDeg(), 0.0f);
  EXPECT_EQ(sync.GetOutput().GetNumPoints(), kept);
}

// A burst that starts at sample 0 puts the long sequence at 160: nothing is removed.
TEST(CJWLANaTimeFreqSync, BurstAtTheBlockStartKeepsEverySample) {
  const std::vector<CJComplex>& samples = SyncBurst().GetSamples();
  CJCArrayTD block;
  block.Set(samples.data(), static_cast<int>(samples.size()), kWLANaTimeFreqSyncRate, 2.0e-3);
  CJWLANaTimeFreqSync sync;
  sync.SetInput(&block);
  ASSERT_TRUE(sync.Compute());
  EXPECT_EQ(sync.GetOutput().GetNumPoints(), block.GetNumPoints());
  EXPECT_NEAR(sync.GetOutput().GetTimeOrigin(), 2.0e-3, 0.1 / kWLANaTimeFreqSyncRate);
  EXPECT_NEAR(sync.GetFreqOffset(), 0.0, 50.0);
  EXPECT_GT(Match(sync.GetOutput().GetData(), samples.data(), 400), 0.9999);
}

// Fewer than 400 samples give false without an error; the rate is accepted within 1 Hz.
TEST(CJWLANaTimeFreqSync, ShortBlocksAndTheRateTolerance) {
  const std::vector<CJComplex>& samples = SyncBurst().GetSamples();
  CJWLANaTimeFreqSync sync;
  CJCArrayTD block;
  block.Set(samples.data(), 399, kWLANaTimeFreqSyncRate, 0.0);
  sync.SetInput(&block);
  EXPECT_FALSE(sync.Compute());
  block.Set(samples.data(), static_cast<int>(samples.size()), kWLANaTimeFreqSyncRate + 1.0, 0.0);
  EXPECT_TRUE(sync.Compute());

  const std::string trail = "CJWLANaTimeFreqSync::Compute\n";
  CJCArrayTD fast;
  fast.Set(samples.data(), static_cast<int>(samples.size()), kWLANaTimeFreqSyncRate + 2.0, 0.0);
  const CJCArrayTD empty;
  const auto run = [](const CJCArrayTD* input) {
    CJWLANaTimeFreqSync s;
    s.SetInput(input);
    (void)s.Compute();
  };
  const ExpectedError cases[] = {
      {"no block", [&] { run(nullptr); }, 0, "Null pointer to input data.", trail},
      {"empty", [&] { run(&empty); }, 0, "No input data to process.", trail},
      {"rate", [&] { run(&fast); }, 0, "Invalid input sample rate.", trail},
  };
  ExpectErrors(cases);
}
