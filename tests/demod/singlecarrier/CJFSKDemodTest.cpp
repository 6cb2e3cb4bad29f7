/*
 * Tests the step that turns one frequency per symbol into ideal levels from -1 to 1 and estimates
 * carrier offset, outer deviation and residual error. The first two tests call the static level
 * fits directly through one function pointer type, with inputs whose answer is known in advance.
 * The later ones drive the demodulator object: input, oversample factor and symbol type are set
 * before the compute call and results are read after it. One of them puts the frequency converter
 * in front to cover noisy IQ bursts.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayTD.h"
#include "demod/singlecarrier/CJBTDemodHeader.h"
#include "demod/singlecarrier/CJFSKConvertToFrequency.h"
#include "demod/singlecarrier/CJFSKDemod.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/FskSignals.h"

namespace {

using LevelRoutine = FskLevelFit (*)(std::span<float>, std::span<float>);

struct SliceCase {
  const char* routine;
  LevelRoutine fit;
  int levels;
  float value;  // normalised, after the offset and gain are fixed by the other symbols
  float level;
};

// Decides one probe symbol among an alphabet run that pins offset 0 and deviation 1: the probe is
// the last of many copies of every level, so it hardly moves the fit.
float DecideProbe(LevelRoutine fit, int levels, float probe) {
  // With two levels the run holds 4000 known symbols, so even a probe of 4.0 pulls the mean by
  // only about 0.001 and the thresholds stay put.
  std::vector<float> v;
  for (int r = 0; r < 2000; ++r) {
    for (int i = 0; i < levels; ++i) v.push_back(FskLevel(levels, i));
  }
  v.push_back(probe);
  std::vector<float> d(v.size());
  fit(v, d);
  return d.back();
}

}  // namespace

TEST(CJFSKDemod, SlicesToTheNearestLevelWithTiesGoingUp) {
  const LevelRoutine fsk2 = CJFSKDemod::Demod2Level;
  const LevelRoutine bt2 = CJBTDemodHeader::Demod2Level;
  const LevelRoutine fsk4 = CJFSKDemod::Demod4Level;
  const LevelRoutine fsk8 = CJFSKDemod::Demod8Level;
  // Several values sit just past a midpoint between neighbouring levels. FSK-4 levels are 2/3
  // apart, so the lowest midpoint is -0.667: -0.7 becomes -1 and -0.6 becomes -1/3. FSK-8 levels
  // are 2/7 apart, and -0.3 lies just below the midpoint -0.286, giving -3/7. The values 4.0 and
  // 5.0 check that a symbol beyond the outer level is held at 1.
  const SliceCase cases[] = {
      {"FSK-2", fsk2, 2, 0.3F, 1.0F},
      {"FSK-2", fsk2, 2, -0.01F, -1.0F},
      {"BT", bt2, 2, 0.3F, 1.0F},
      {"BT", bt2, 2, -0.01F, -1.0F},
      {"BT", bt2, 2, 4.0F, 1.0F},
      {"FSK-4", fsk4, 4, -0.7F, -1.0F},
      {"FSK-4", fsk4, 4, -0.6F, -0.333333F},
      {"FSK-4", fsk4, 4, 0.01F, 0.333333F},
      {"FSK-4", fsk4, 4, 0.7F, 1.0F},
      {"FSK-4", fsk4, 4, 5.0F, 1.0F},
      {"FSK-8", fsk8, 8, -0.9F, -1.0F},
      {"FSK-8", fsk8, 8, -0.3F, -0.428571F},
      {"FSK-8", fsk8, 8, 0.01F, 0.142857F},
      {"FSK-8", fsk8, 8, 0.6F, 0.714286F},
      {"FSK-8", fsk8, 8, 0.88F, 1.0F},
  };
  for (const SliceCase& c : cases) {
    EXPECT_NEAR(DecideProbe(c.fit, c.levels, c.value), c.level, 1e-5)
        << c.routine << " " << c.value;
  }
  // Exactly on a threshold: FSK-2 goes down, the others up.
  for (const LevelRoutine fit : {fsk2, bt2}) {
    std::vector<float> v = {-1.0F, 1.0F, 0.0F};
    std::vector<float> d(3);
    fit(v, d);
    EXPECT_EQ(d[2], -1.0F);
  }
}

// Runs of known levels on a carrier offset: the fit returns offset, outer level and zero error,
// whatever the share of each level.
TEST(CJFSKDemod, LevelFitsRecoverOffsetAndDeviation) {
  struct Case {
    const char* what;
    LevelRoutine fit;
    std::vector<float> periodHz;  // one period of the symbol frequencies, repeated
    double offsetHz;
    double deviationHz;
  };
  // Unequal shares separate a level fit from a plain average. In the 70 % case the frequencies
  // average 20 kHz before the offset and 18 kHz after it, yet the expected offset is still -2 kHz.
  const Case cases[] = {
      {"FSK-2 alternating", CJFSKDemod::Demod2Level, {50e3F, -50e3F}, 3e3, 50e3},
      {"BT alternating", CJBTDemodHeader::Demod2Level, {50e3F, -50e3F}, 3e3, 50e3},
      {"BT 70 % upper",
       CJBTDemodHeader::Demod2Level,
       {50e3F, 50e3F, 50e3F, 50e3F, 50e3F, 50e3F, 50e3F, -50e3F, -50e3F, -50e3F},
       -2e3,
       50e3},
      {"FSK-4 equal", CJFSKDemod::Demod4Level, {-30e3F, -10e3F, 10e3F, 30e3F}, 2e3, 30e3},
      {"FSK-4 inner twice",
       CJFSKDemod::Demod4Level,
       {-30e3F, -10e3F, -10e3F, 10e3F, 10e3F, 30e3F},
       -1e3,
       30e3},
      {"FSK-8 equal",
       CJFSKDemod::Demod8Level,
       {-70e3F, -50e3F, -30e3F, -10e3F, 10e3F, 30e3F, 50e3F, 70e3F},
       500.0,
       70e3},
  };
  for (const Case& c : cases) {
    std::vector<float> v;
    for (int r = 0; r < 20; ++r) {
      for (const float f : c.periodHz) v.push_back(static_cast<float>(f + c.offsetHz));
    }
    std::vector<float> d(v.size());
    const FskLevelFit fit = c.fit(v, d);
    EXPECT_NEAR(fit.offsetHz, c.offsetHz, 0.05) << c.what;
    EXPECT_NEAR(fit.deviationHz, c.deviationHz, 0.05) << c.what;
    EXPECT_NEAR(fit.errorHz, 0.0, 0.05) << c.what;
    for (std::size_t k = 0; k < v.size(); ++k) {
      // Division by the outer deviation gives the ideal level: in the FSK-4 runs -10 kHz over 30
      // kHz is -1/3. The offset is left out because the fit has to remove it.
      const double level = c.periodHz[k % c.periodHz.size()] / c.deviationHz;
      EXPECT_NEAR(d[k], level, 1e-5) << c.what << " " << k;
    }
  }
}

TEST(CJFSKDemod, TwoLevelFitsOffsetDeviationAndUnequalLevelCounts) {
  struct Case {
    const char* what;
    int numUpperOfTen;
  };
  for (const Case c : {Case{"alternating", 5}, Case{"70 % upper", 7}}) {
    std::vector<float> f;
    for (int k = 0; k < 100; ++k)
      f.push_back(3000.0F + (k % 10 < c.numUpperOfTen ? 50e3F : -50e3F));
    CJFArrayTD in;
    in.Set(f.data(), 100, 1e5, 0.0);
    CJFSKDemod demod;
    demod.SetInput(&in);
    demod.SetOversample(1);
    demod.SetSymbolType(SYMBOL_FSK2);
    demod.Compute();
    ASSERT_TRUE(demod.IsValid()) << c.what;
    EXPECT_NEAR(demod.GetFrequencyOffset(), 3000.0, 0.05) << c.what;
    EXPECT_NEAR(demod.GetFrequencyDeviation(), 50e3, 0.05) << c.what;
    EXPECT_NEAR(demod.GetFrequencyError(), 0.0, 0.05) << c.what;
    const CJCArrayTD& ideal = demod.GetIdealSymbols();
    ASSERT_EQ(ideal.GetNumPoints(), 100);
    for (int k = 0; k < 100; ++k) {
      EXPECT_EQ(ideal.GetData()[k].re, f[k] > 3000.0F ? 1.0F : -1.0F) << c.what << k;
    }
  }
}

TEST(CJFSKDemod, DecidesSentSymbolsOfNoisyFskBursts) {
  // 10 samples per symbol at 25 dB SNR; sample 5 onwards are the symbol middles.
  struct Case {
    int levels;
    int symbolType;
    double deviationHz;
  };
  // The deviation sets the noise margin: eight levels over -70 to 70 kHz are 20 kHz apart, so a
  // symbol can stray almost 10 kHz before it is decided wrongly. Four levels over the same span
  // leave about 23 kHz.
  for (const Case c :
       {Case{2, SYMBOL_FSK2, 50e3}, Case{4, SYMBOL_FSK4, 70e3}, Case{8, SYMBOL_FSK8, 70e3}}) {
    FskSettings settings;
    settings.levels = c.levels;
    settings.deviationHz = c.deviationHz;
    settings.carrierOffsetHz = 4000.0;
    settings.snrDb = 25.0;
    settings.numSymbols = 400;
    const FskSignal sig = MakeFsk(settings);
    CJCArrayTD iq;
    iq.Set(sig.samples.data(), static_cast<int>(sig.samples.size()), settings.sampleRateHz, 0.0);
    CJFSKConvertToFrequency conv;
    conv.SetInput(&iq);
    conv.SetSymbolRate(settings.symbolRateHz);
    conv.Compute();
    CJFArrayTD freq;
    freq.Set(&conv.GetOutput());
    // Decisions step by the oversample factor from the first remaining value, so this skip sets
    // the sampling point for the whole burst. It also leaves less than 400 whole periods, hence
    // the 399 decisions expected below.
    freq.SkipNumPoints(5);
    CJFSKDemod demod;
    demod.SetInput(&freq);
    demod.SetOversample(10);
    demod.SetSymbolType(c.symbolType);
    demod.Compute();
    ASSERT_TRUE(demod.IsValid());
    EXPECT_NEAR(demod.GetFrequencyOffset(), 4000.0, 1500.0) << c.levels;
    EXPECT_NEAR(demod.GetFrequencyDeviation(), c.deviationHz, 0.05 * c.deviationHz) << c.levels;
    const CJCArrayTD& ideal = demod.GetIdealSymbols();
    ASSERT_EQ(ideal.GetNumPoints(), 399);
    int wrong = 0;
    // The first and last decisions are left out. The tolerance of 1e-3 is far below the smallest
    // level spacing, 2/7 for FSK-8, so a wrong decision cannot slip under it.
    for (int k = 1; k < 398; ++k)
      wrong += std::abs(ideal.GetData()[k].re - sig.levelValues[k]) > 1e-3F;
    EXPECT_EQ(wrong, 0) << c.levels;
  }
}

TEST(CJFSKDemod, RefusesBadSettingsAndIgnoresShortBlocks) {
  std::vector<float> f(8, 1000.0F);
  CJFArrayTD in;
  in.Set(f.data(), 8, 1e5, 0.0);
  const std::string trail = "CJFSKDemod::Compute\n";
  const auto run = [&in](int type, int oversample, bool withInput) {
    return [&in, type, oversample, withInput] {
      // A new demodulator for each call keeps one case's settings from reaching the next.
      CJFSKDemod d;
      if (withInput) d.SetInput(&in);
      d.SetSymbolType(type);
      d.SetOversample(oversample);
      d.Compute();
    };
  };
  const ExpectedError cases[] = {
      {"type", run(SYMBOL_FSK16, 1, true), 0, "Invalid symbol type.", trail},
      {"no input", run(SYMBOL_FSK2, 1, false), 0, "Null pointer to input data.", trail},
      {"oversample", run(SYMBOL_FSK2, 0, true), 0, "Invalid symbol oversample rate.", trail},
      {"null signal", [] { CJFSKDemod().SetInput(nullptr); }, 0, "Null pointer to input data.",
       "CJFSKDemod::SetInput\n"},
  };
  ExpectErrors(cases);
  CJFSKDemod d;
  d.SetInput(&in);
  d.SetSymbolType(SYMBOL_FSK4);
  // Eight values cannot fill one symbol of nine samples. That is not an error: the compute call
  // returns normally, with the result marked invalid and no symbols.
  d.SetOversample(9);
  d.Compute();
  EXPECT_FALSE(d.IsValid());
  EXPECT_EQ(d.GetSymbols().GetNumPoints(), 0);
  // A block without spread decides without dividing by a zero deviation.
  d.SetOversample(1);
  d.Compute();
  EXPECT_TRUE(d.IsValid());
  EXPECT_EQ(d.GetFrequencyDeviation(), 0.0);
  EXPECT_NEAR(d.GetFrequencyOffset(), 1000.0, 1e-3);
}
