#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJWorkCheckpoint.h"
#include "demod/singlecarrier/CJBTFindFrame.h"
#include "support/AwgnSource.h"
#include "support/BluetoothPackets.h"
#include "support/CountingCheckpoint.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr double kRate = 8e6;
constexpr int kWindow = 17;  // 2 us at 8 MHz

// n samples of noise of magnitude near 0.01 with burst magnitudes from sample first on; the
// burst's phase turns so that only its envelope is fixed.
std::unique_ptr<CJCArrayTD> Block(int n, int first, const std::vector<float> &burst,
                                  double fs = kRate) {
  AwgnSource noise(7);
  std::vector<CJComplex> z(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    z[i] = noise.Next(1e-4);
    const int k = i - first;
    if (k >= 0 && k < static_cast<int>(burst.size())) {
      z[i].re += static_cast<float>(burst[k] * std::cos(0.3 * k));
      z[i].im += static_cast<float>(burst[k] * std::sin(0.3 * k));
    }
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(z.data(), n, fs, 0.0);
  return block;
}

void ExpectOutputIsTheBurst(const CJBTFindFrame &finder, const CJCArrayTD &in) {
  const CJCArrayTD &out = finder.GetOutput();
  const int count = finder.GetEndIndex() - finder.GetStartIndex() + 1;
  ASSERT_EQ(out.GetNumPoints(), count);
  EXPECT_NEAR(finder.GetDurationSec(), count / in.GetSampleRate(), 1e-15);
  EXPECT_NEAR(out.GetTimeOrigin(), finder.GetStartIndex() / in.GetSampleRate(), 1e-15);
  EXPECT_EQ(out.GetData()[0].re, in.GetData()[finder.GetStartIndex()].re);
  EXPECT_EQ(out.GetData()[count - 1].im, in.GetData()[finder.GetEndIndex()].im);
}

}  // namespace

TEST(CJBTFindFrame, WindowIsTwoMicrosecondsMadeOdd) {
  EXPECT_EQ(CJBTFindFrame::WindowPoints(8e6), kWindow);
  EXPECT_EQ(CJBTFindFrame::WindowPoints(20e6), 41);
  EXPECT_EQ(CJBTFindFrame::WindowPoints(2.75e6), 7);  // 5.5 rounds away from zero to 6
}

TEST(CJBTFindFrame, ConstantBurstInNoiseIsCutOut) {
  const auto in = Block(2000, 500, std::vector<float>(1000, 1.0F));
  CJBTFindFrame finder;
  finder.SetInput(in.get());
  finder.Compute();
  EXPECT_TRUE(finder.IsStartFound());
  EXPECT_TRUE(finder.IsEndFound());
  EXPECT_FALSE(finder.IsEnhancedPartFound());
  EXPECT_LE(std::abs(finder.GetStartIndex() - 500), kWindow);
  EXPECT_LE(std::abs(finder.GetEndIndex() - 1499), kWindow);
  ExpectOutputIsTheBurst(finder, *in);
}

TEST(CJBTFindFrame, VaryingEnvelopeHalfwayIsTheEnhancedPart) {
  std::vector<float> burst(1600, 1.0F);
  // Relative standard deviation 0.35 over any 2 us window.
  for (int k = 800; k < 1600; ++k)
    burst[k] = static_cast<float>(1.0 + 0.5 * std::sin(2.0 * std::numbers::pi * k / 8.0));
  const auto in = Block(2400, 400, burst);
  CJBTFindFrame finder;
  finder.SetInput(in.get());
  finder.Compute();
  ASSERT_TRUE(finder.IsEnhancedPartFound());
  EXPECT_LE(std::abs(finder.GetEnhancedPartIndex() - 1200), kWindow / 2);
  EXPECT_NEAR(finder.GetConstantEnvelopeDurationSec(), 800 / kRate, kWindow / kRate);
  EXPECT_NEAR(finder.GetConstantEnvelopeDurationSec(),
              (finder.GetEnhancedPartIndex() - finder.GetStartIndex()) / kRate, 1e-15);
  ExpectOutputIsTheBurst(finder, *in);
}

TEST(CJBTFindFrame, IncompleteBurstsGiveNoOutput) {
  const auto first = Block(1000, 300, std::vector<float>(400, 1.0F));
  CJBTFindFrame finder;
  finder.SetInput(first.get());
  finder.Compute();
  const int kept = finder.GetOutput().GetNumPoints();
  ASSERT_GT(kept, 400);
  struct Case {
    const char *what;
    std::unique_ptr<CJCArrayTD> block;
    bool startFound;
  };
  const Case cases[] = {
      {"no quiet stretch", Block(1000, 0, std::vector<float>(1000, 1.0F)), false},
      {"burst runs to the end", Block(1000, 600, std::vector<float>(400, 1.0F)), true},
      {"noise only", Block(1000, 0, {}), false},
  };
  for (const Case &c : cases) {
    finder.SetInput(c.block.get());
    finder.Compute();
    EXPECT_EQ(finder.IsStartFound(), c.startFound) << c.what;
    EXPECT_FALSE(finder.IsEndFound()) << c.what;
    EXPECT_EQ(finder.GetDurationSec(), 0.0) << c.what;
    EXPECT_EQ(finder.GetOutput().GetNumPoints(), kept) << c.what;
  }
}

TEST(CJBTFindFrame, SecondBurstIsReportedWhenAsked) {
  std::vector<float> twoBursts(1400, 0.0F);
  for (int k = 0; k < 400; ++k) twoBursts[k] = twoBursts[1000 + k] = 1.0F;
  const auto in = Block(2000, 300, twoBursts);
  CJBTFindFrame finder;
  finder.SetInput(in.get());
  finder.Compute();
  EXPECT_LE(std::abs(finder.GetStartIndex() - 300), kWindow);
  finder.SetSecondBurst(true);
  finder.Compute();
  EXPECT_TRUE(finder.IsEndFound());
  EXPECT_LE(std::abs(finder.GetStartIndex() - 1300), kWindow);
  EXPECT_LE(std::abs(finder.GetEndIndex() - 1699), kWindow);
  ExpectOutputIsTheBurst(finder, *in);
}

TEST(CJBTFindFrame, FindsBluetoothPacketsAndTheirEnhancedPart) {
  for (const BtPacketKind kind :
       {BtPacketKind::BasicRate, BtPacketKind::LowEnergy, BtPacketKind::EnhancedRate}) {
    BtPacketSettings settings;
    settings.kind = kind;
    const BtPacket packet(settings);
    CJBTFindFrame finder;
    finder.SetInput(&packet.block);
    finder.Compute();
    const int window = CJBTFindFrame::WindowPoints(settings.sampleRateHz);
    ASSERT_TRUE(finder.IsEndFound()) << static_cast<int>(kind);
    EXPECT_LE(std::abs(finder.GetStartIndex() - packet.burstFirstSample), window);
    EXPECT_LE(std::abs(finder.GetEndIndex() - (packet.burstEndSample - 1)), window);
    const bool enhanced = kind == BtPacketKind::EnhancedRate;
    EXPECT_EQ(finder.IsEnhancedPartFound(), enhanced) << static_cast<int>(kind);
    if (enhanced) {
      const int dpskStart =
          packet.gfskEndSample + static_cast<int>(std::lround(settings.guardSec * settings.sampleRateHz));
      EXPECT_LE(std::abs(finder.GetEnhancedPartIndex() - dpskStart), window);
    }
  }
}

TEST(CJBTFindFrame, RefusesBadInput) {
  const CJCArrayTD empty;
  // At 500 kHz the 2 us window holds one sample, too few for a deviation.
  const auto slow = Block(100, 20, std::vector<float>(40, 1.0F), 500e3);
  const auto run = [](const CJCArrayTD *in) {
    return [in] {
      CJBTFindFrame finder;
      finder.SetInput(in);
      finder.Compute();
    };
  };
  const std::string trail = "CJBTFindFrame::Compute\n";
  const ExpectedError cases[] = {
      {"no input", run(nullptr), 0, "Null pointer to input data.", trail},
      {"empty", run(&empty), 0, "Null pointer to input data.", trail},
      {"one-sample window", run(slow.get()), 2, CatchCJError(run(slow.get())).GetMessage(),
       "CJArrayMath::CalcMeanStdDev\n" + trail},
  };
  ExpectErrors(cases);
}

// The envelope's windows over a long block are taken in pieces with the thread's checkpoint between
// them, so that a worker thread ends the search there or answers its queries; a search ended there
// finds the same burst when it runs again.
TEST(CJBTFindFrame, LongBlocksWindowsPassTheThreadsCheckpoint) {
  constexpr int kPoints = 1 << 19;
  const auto in = Block(kPoints, 1000, std::vector<float>(4000, 1.0F));
  CJBTFindFrame finder;
  finder.SetInput(in.get());
  CountingCheckpoint counting;
  {
    const CJWorkCheckpoint::Scope scope(counting);
    finder.Compute();
  }
  EXPECT_GE(counting.Passes(), 4);
  const int start = finder.GetStartIndex();

  CJBTFindFrame stopped;
  stopped.SetInput(in.get());
  CountingCheckpoint stopping(2);
  {
    const CJWorkCheckpoint::Scope scope(stopping);
    EXPECT_THROW(stopped.Compute(), CJStopped);
  }
  stopped.Compute();
  EXPECT_TRUE(stopped.IsStartFound());
  EXPECT_EQ(stopped.GetStartIndex(), start);
}
