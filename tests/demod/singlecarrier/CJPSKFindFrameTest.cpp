#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJPSKFindFrame.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/ShapedWaveform.h"

namespace {

constexpr double kPSKFindFrameSymbolRate = 1.0e6;
constexpr double kTimeOrigin = 2.5e-3;
constexpr double kCentreFreq = 1.2e9;
constexpr double kBandwidth = 3.0e6;
constexpr double kFindFrameNoNoise = std::numeric_limits<double>::infinity();

// A QPSK burst of held symbols (magnitude 1, sharp edges) between two gaps, at 4 samples per
// symbol, with the given noise; the block carries a description of its own.
struct FindFrameBurst {
  ShapedWaveform wave;
  int firstSample;  // true edges of the burst
  int lastSample;

  FindFrameBurst(int idleBefore, int numSymbols, int idleAfter, double esNodB, std::uint32_t seed)
      : wave(Settings(idleBefore, numSymbols, idleAfter, esNodB, seed)),
        firstSample(wave.burstFirstSample),
        lastSample(wave.burstFirstSample + wave.burstNumSamples - 1) {
    wave.block.SetTimeOrigin(kTimeOrigin);
    wave.block.SetCenterFreq(kCentreFreq);
    wave.block.SetBandwidth(kBandwidth);
  }

  static WaveformSettings Settings(int idleBefore, int numSymbols, int idleAfter, double esNodB,
                                   std::uint32_t seed) {
    WaveformSettings s;
    s.symbolType = SYMBOL_QPSK;
    s.numSymbols = numSymbols;
    s.symbolRateHz = kPSKFindFrameSymbolRate;
    s.samplesPerSymbol = 4.0;
    s.pulse = PulseShape::Rectangular;
    s.idleSamplesBefore = idleBefore;
    s.idleSamplesAfter = idleAfter;
    s.esNodB = esNodB;
    s.seed = seed;
    return s;
  }
};

void Search(CJPSKFindFrame& finder, const CJCArrayTD& block, int movingAverageLength) {
  finder.SetMovingAverageLength(movingAverageLength);
  finder.SetInput(&block);
  finder.Compute();
}

// The cut is the input's samples start .. end, described as the part of the block it is.
void ExpectCutOf(const CJPSKFindFrame& finder, const CJCArrayTD& block) {
  const int start = finder.GetStart();
  const int count = finder.GetEnd() - start + 1;
  const CJCArrayTD* out = finder.GetOutput();
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->GetNumPoints(), count);
  for (int i = 0; i < count; ++i) ASSERT_EQ(out->GetData()[i], block.GetData()[start + i]) << i;
  const double fs = block.GetSampleRate();
  EXPECT_EQ(out->GetSampleRate(), fs);
  EXPECT_DOUBLE_EQ(out->GetTimeOrigin(), block.GetTimeOrigin() + start / fs);
  EXPECT_EQ(out->GetCenterFreq(), kCentreFreq);
  EXPECT_EQ(out->GetBandwidth(), kBandwidth);
  EXPECT_DOUBLE_EQ(finder.GetDuration(), count / fs);
}

}  // namespace

// Between silent gaps the cut keeps exactly one smoothed-quiet sample at each edge: the last
// window before the burst that holds none of it and the first after it. Over noisy gaps the cut
// still starts and ends within half a window plus one of the burst's true edges; an even window
// grows by one.
TEST(CJPSKFindFrame, CutsTheBurstWithOneQuietSampleEachSide) {
  struct Case {
    const char* name;
    int movingAverageLength;
    int half;  // of the window as used
    double gapEsNodB;
    bool exactEdges;
  };
  const Case cases[] = {
      {"silence, no smoothing", 1, 0, kFindFrameNoNoise, true},
      {"silence, window 4 as 5", 4, 2, kFindFrameNoNoise, true},
      {"silence, window 9", 9, 4, kFindFrameNoNoise, true},
      {"noise 40 dB down, window 4", 4, 2, 40.0, false},
      {"noise 30 dB down, window 8", 8, 4, 30.0, false},
      {"noise 30 dB down, window 21", 21, 10, 30.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FindFrameBurst burst(300, 250, 200, c.gapEsNodB, 3);
    CJPSKFindFrame finder;
    Search(finder, burst.wave.block, c.movingAverageLength);
    ASSERT_TRUE(finder.IsStartFound());
    ASSERT_TRUE(finder.IsEndFound());
    if (c.exactEdges) {
      EXPECT_EQ(finder.GetStart(), burst.firstSample - c.half - 1);
      EXPECT_EQ(finder.GetEnd(), burst.lastSample + c.half + 1);
    } else {
      EXPECT_GE(finder.GetStart(), burst.firstSample - c.half - 1);
      EXPECT_LE(finder.GetStart(), burst.firstSample - 1);
      EXPECT_GE(finder.GetEnd(), burst.lastSample + 1);
      EXPECT_LE(finder.GetEnd(), burst.lastSample + c.half + 1);
    }
    ExpectCutOf(finder, burst.wave.block);
  }
}

// Noise alone, and one signal that fills the block, never rise ten times above their own level.
TEST(CJPSKFindFrame, NoBurstInNoiseOrInAContinuousSignal) {
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    const ShapedWaveform noiseOnly(FindFrameBurst::Settings(0, 0, 4000, 0.0, seed));
    WaveformSettings signal;
    signal.symbolType = SYMBOL_16QAM;
    signal.numSymbols = 1000;
    signal.esNodB = 25.0;
    signal.seed = seed;
    const ShapedWaveform continuous(signal);
    for (const CJCArrayTD* block : {&noiseOnly.block, &continuous.block}) {
      CJPSKFindFrame finder;
      Search(finder, *block, 4);
      EXPECT_FALSE(finder.IsStartFound());
      EXPECT_FALSE(finder.IsEndFound());
      EXPECT_EQ(finder.GetStart(), 0);
      EXPECT_EQ(finder.GetEnd(), 0);
      EXPECT_EQ(finder.GetDuration(), 0.0);
      EXPECT_EQ(finder.GetOutput()->GetNumPoints(), 0);
    }
  }
}

// A burst that lasts to the end of the block rises but never ends: no cut, and no stale cut of
// an earlier block either.
TEST(CJPSKFindFrame, BurstToTheEndOfTheBlockGivesNoCut) {
  const FindFrameBurst complete(300, 100, 200, kFindFrameNoNoise, 4);
  const FindFrameBurst open(300, 100, 0, kFindFrameNoNoise, 4);
  CJPSKFindFrame finder;
  Search(finder, complete.wave.block, 4);
  ASSERT_TRUE(finder.IsEndFound());
  Search(finder, open.wave.block, 4);
  EXPECT_TRUE(finder.IsStartFound());
  EXPECT_FALSE(finder.IsEndFound());
  EXPECT_EQ(finder.GetOutput()->GetNumPoints(), 0);
  EXPECT_EQ(finder.GetDuration(), 0.0);
}

TEST(CJPSKFindFrame, Errors) {
  const FindFrameBurst burst(50, 20, 50, kFindFrameNoNoise, 5);
  CJCArrayTD empty;
  CJCArrayTD noRate;
  noRate.Set(burst.wave.block.GetData(), 100);  // the plain fill leaves the rate at 0
  CJPSKFindFrame finder;
  const auto search = [&finder](const CJCArrayTD* block, int length) {
    return [&finder, block, length] {
      finder.SetMovingAverageLength(length);
      finder.SetInput(block);
      finder.Compute();
    };
  };
  const std::string trail = "CJPSKFindFrame::Compute\n";
  const ExpectedError cases[] = {
      {"no block", search(nullptr, 5), 0, "Null pointer to input data.", trail},
      {"empty block", search(&empty, 5), 0, "Null pointer to input data.", trail},
      {"no rate", search(&noRate, 5), 0, "Invalid sample rate for input data.", trail},
      {"window 0", search(&burst.wave.block, 0), 0, "Invalid number of samples for moving average.",
       trail},
  };
  ExpectErrors(cases);
}
