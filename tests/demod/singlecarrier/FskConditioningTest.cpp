#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayTD.h"
#include "demod/singlecarrier/CJFSKConvertToFrequency.h"
#include "demod/singlecarrier/CJFSKFreqOffsetRemove.h"
#include "demod/singlecarrier/CJRemoveLowSignal.h"
#include "support/ErrorExpectations.h"

namespace {

void Tone(CJCArrayTD &a, double freqHz, double fs, int n, double startPhase = 0.0) {
  std::vector<CJComplex> z(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double ph = startPhase + 2.0 * std::numbers::pi * freqHz * i / fs;
    z[i] = {static_cast<float>(std::cos(ph)), static_cast<float>(std::sin(ph))};
  }
  a.Set(z.data(), n, fs, 0.0);
}

}  // namespace

TEST(CJFSKConvertToFrequency, LongToneHoldsItsFrequencyToAHertz) {
  for (const double f : {10e3, -10e3}) {
    CJCArrayTD tone;
    Tone(tone, f, 1e6, 100000);
    CJFSKConvertToFrequency conv;
    conv.SetInput(&tone);
    conv.SetSymbolRate(100e3);
    conv.Compute();
    const int length = CJFSKConvertToFrequency::SmoothingPoints(1e6, 100e3);
    const CJFArrayTD &out = conv.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), 100000);
    EXPECT_EQ(out.GetSampleRate(), 1e6);
    double worst = 0.0;
    for (int i = length / 2 + 1; i < 100000 - length / 2 - 1; ++i) {
      worst = std::max(worst, std::abs(out.GetData()[i] - f));
    }
    EXPECT_LT(worst, 1.0) << f;
  }
}

TEST(CJFSKConvertToFrequency, SmoothingLengthIsOddThreeQuartersOfASymbol) {
  EXPECT_EQ(CJFSKConvertToFrequency::SmoothingPoints(1e6, 250e3), 3);
  EXPECT_EQ(CJFSKConvertToFrequency::SmoothingPoints(1e6, 200e3), 5);
  EXPECT_EQ(CJFSKConvertToFrequency::SmoothingPoints(1e6, 10e6), 1);
}

TEST(CJFSKConvertToFrequency, NextBlockIsUnwrappedAgainstTheStoredPhase) {
  // The second block continues the tone: its first value must still read the
  // tone, even though the phase wraps across the block boundary.
  const double f = 300e3;
  const double fs = 1e6;
  CJCArrayTD first;
  CJCArrayTD second;
  Tone(first, f, fs, 64);
  Tone(second, f, fs, 64, 2.0 * std::numbers::pi * f * 64 / fs);
  CJFSKConvertToFrequency conv;
  conv.SetSymbolRate(fs / 0.75);  // length 1: no smoothing
  conv.SetInput(&first);
  conv.Compute();
  EXPECT_NEAR(conv.GetOutput().GetData()[0], 0.0,
              1e-3);  // the first block starts from itself
  conv.SetInput(&second);
  conv.Compute();
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(conv.GetOutput().GetData()[i], f, 5.0) << i;
}

TEST(CJFSKConvertToFrequency, RefusesBadInput) {
  const std::string trail = "CJFSKConvertToFrequency::Compute\n";
  CJCArrayTD empty;
  CJCArrayTD noRate;
  const std::vector<CJComplex> z(4, CJComplex{1.0F, 0.0F});
  noRate.Set(z.data(), 4);
  CJCArrayTD tone;
  Tone(tone, 1e3, 1e6, 16);
  const auto run = [](const CJCArrayTD *in, double rate) {
    return [in, rate] {
      CJFSKConvertToFrequency c;
      c.SetInput(in);
      c.SetSymbolRate(rate);
      c.Compute();
    };
  };
  const ExpectedError cases[] = {
      {"no input", run(nullptr, 1e5), 0, "Null pointer to input data.", trail},
      {"empty", run(&empty, 1e5), 0, "Null pointer to input data.", trail},
      {"no rate", run(&noRate, 1e5), 0, "Invalid sample rate for the input data.", trail},
      {"no symbol rate", run(&tone, 0.0), 0, "Invalid symbol rate.", trail},
  };
  ExpectErrors(cases);
}

TEST(CJRemoveLowSignal, TrimsQuietEdgesAndMovesTheOrigin) {
  const int n = 1000;
  std::vector<CJComplex> z(n, CJComplex{0.0F, 0.0F});
  for (int i = 300; i < 700; ++i) z[i] = {1.0F, 0.0F};
  CJCArrayTD in;
  in.Set(z.data(), n, 1e6, 0.0);
  CJRemoveLowSignal trim;
  trim.SetInput(&in);
  trim.Compute();
  // Smoothed over 21 points, the power first exceeds a quarter of the burst's
  // mean 5 samples before the burst (6 of 21 burst samples); the kept span also
  // keeps the sample before that.
  EXPECT_TRUE(trim.GetStartTrimmed());
  EXPECT_TRUE(trim.GetEndTrimmed());
  EXPECT_EQ(trim.GetStartIndex(), 294);
  EXPECT_EQ(trim.GetEndIndex(), 705);
  EXPECT_EQ(trim.GetOutput().GetNumPoints(), 705 - 294 + 1);
  EXPECT_NEAR(trim.GetOutput().GetTimeOrigin(), 294e-6, 1e-12);

  // A block above the threshold everywhere is kept whole; an all-zero block
  // passes unchanged.
  for (const float level : {1.0F, 0.0F}) {
    std::vector<CJComplex> flat(n, CJComplex{level, 0.0F});
    in.Set(flat.data(), n, 1e6, 0.0);
    trim.Compute();
    EXPECT_FALSE(trim.GetStartTrimmed());
    EXPECT_FALSE(trim.GetEndTrimmed());
    EXPECT_EQ(trim.GetOutput().GetNumPoints(), n);
  }
}

TEST(CJRemoveLowSignal, RefusesBadInput) {
  const ExpectedError cases[] = {
      {"no input", [] { CJRemoveLowSignal().Compute(); }, 0, "Null pointer to input data.",
       "CJRemoveLowSignal::Compute\n"},
  };
  ExpectErrors(cases);
}

TEST(CJFSKFreqOffsetRemove, RemovesTheBlockMeanAndAveragesWhenAsked) {
  std::vector<float> v(1000, 2500.0F);
  for (int i = 0; i < 1000; i += 2) v[i] = 7500.0F;  // mean 5 kHz
  CJFArrayTD in;
  in.Set(v.data(), 1000, 1e6, 0.0);
  CJFSKFreqOffsetRemove remove;
  remove.SetInput(&in);
  remove.Compute();
  EXPECT_NEAR(remove.GetOffset(), 5000.0, 1e-3);
  EXPECT_NEAR(remove.GetOutput().GetData()[0], 2500.0, 1e-3);
  EXPECT_NEAR(remove.GetOutput().GetData()[1], -2500.0, 1e-3);

  // Averaging over 2 ms with 1 ms blocks: the second block's mean weighs half.
  CJFSKFreqOffsetRemove averaged;
  averaged.SetAveragingOn(true);
  averaged.SetAveragingTime(0.002);
  averaged.SetInput(&in);
  averaged.Compute();
  EXPECT_NEAR(averaged.GetOffset(), 5000.0, 1e-3);
  std::vector<float> w(1000, 1000.0F);
  CJFArrayTD second;
  second.Set(w.data(), 1000, 1e6, 0.0);
  averaged.SetInput(&second);
  averaged.Compute();
  EXPECT_NEAR(averaged.GetOffset(), 3000.0, 1e-3);

  // An empty input changes nothing.
  CJFArrayTD empty;
  empty.SetSampleRate(1e6);
  remove.SetInput(&empty);
  const ExpectedError cases[] = {
      {"empty", [&] { remove.Compute(); }, 0, "Null pointer to input data.",
       "CJFSKFreqOffsetRemove::Compute\n"},
  };
  ExpectErrors(cases);
  EXPECT_NEAR(remove.GetOffset(), 5000.0, 1e-3);
}
