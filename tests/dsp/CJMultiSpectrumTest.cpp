/*
 * Tests the computation of several spectra spread over one signal block. The first test checks the
 * automatic settings, the time of each spectrum and a tone's level and place; the second checks
 * how the requested number is corrected to what the block can give. The last one walks through the
 * errors of Compute and GetSpectrumTime on a single object, whose settings carry over from case to
 * case.
 */
#include "dsp/CJMultiSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/CJError.h"
#include "core/CJFArrayFDList.h"
#include "SpectrumTestBlocks.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

constexpr double kMultiSpectrumFs = 1e6;

TEST(CJMultiSpectrum, AutomaticSettingsKeepOneSpectrumPerSegment) {
  // A tone of amplitude 1 on the grid (625 Hz steps) in a block at 900 MHz that starts at 2 s.
  const auto block = MakeBlock(Tone(100000, 1e4, kMultiSpectrumFs), kMultiSpectrumFs, 9e8, 0.0, 2.0);
  CJMultiSpectrum multi;
  multi.SetInput(block.get());
  multi.SetNumSpectra(10);
  multi.Compute();
  EXPECT_EQ(multi.GetNumSpectra(), 10);
  // 1601 points span 1 MHz in 1600 steps of 625 Hz.
  EXPECT_EQ(multi.GetNumFreqs(), 1601);
  EXPECT_DOUBLE_EQ(multi.GetRBW(), 2500.0);
  // The window has a whole number of samples: 2.281 * 1e6 / 2500 = 912.4 becomes 912, so its real
  // bandwidth is about 2501.1 Hz and not the 2500 Hz set.
  EXPECT_DOUBLE_EQ(multi.GetWindowRBW(), 2.281 * kMultiSpectrumFs / 912);
  EXPECT_DOUBLE_EQ(multi.GetStartFreq(), -5e5);
  EXPECT_DOUBLE_EQ(multi.GetStopFreq(), 5e5);
  // A 912-sample segment has 100000 - 912 + 1 = 99089 possible starts; shared among 10 spectra
  // that gives 9908 whole samples, or 9.908 ms.
  EXPECT_EQ(multi.GetHop(), 9908);
  const CJFArrayFDList* const list = multi.GetOutput();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetNumItems(), 10);
  // Offset from the lower limit in steps: 510000 / 625 = 816 exactly, so the tone falls on a
  // point.
  const int toneIndex = (10000 + 500000) / 625;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(multi.GetSpectrumTime(i), 2.0 + i * 9.908e-3);
    const CJFArrayFD* const spectrum = list->GetItem(i);
    ASSERT_EQ(spectrum->GetNumPoints(), 1601);
    // Relative axis with the centre frequency as the offset.
    EXPECT_DOUBLE_EQ(spectrum->GetStartFreq(), -5e5);
    EXPECT_DOUBLE_EQ(spectrum->GetFreqStep(), 625.0);
    EXPECT_DOUBLE_EQ(spectrum->GetFreqOffset(), 9e8);
    EXPECT_DOUBLE_EQ(spectrum->GetResolutionBW(), multi.GetWindowRBW());
    EXPECT_NEAR(spectrum->GetData()[toneIndex], 10.0, 0.01);
    // 40 points away is 25 kHz, about ten resolution bandwidths from the tone.
    EXPECT_LT(spectrum->GetData()[toneIndex + 40], -80.0);
  }
}

TEST(CJMultiSpectrum, NumberOfSpectraIsCorrected) {
  const auto block = MakeBlock(RandomComplex(1000, 2), kMultiSpectrumFs, 0.0, 2e5);
  block->SetIsComplex(false);
  // Zero is raised to 1, 50 fits, and 1000 is cut to 89, the number of places where a 912-sample
  // segment fits into 1000 samples.
  const struct {
    int requested;
    int used;
  } cases[] = {{0, 1}, {50, 50}, {1000, 1000 - 912 + 1}};
  CJMultiSpectrum multi;
  multi.SetInput(block.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested);
    multi.SetNumSpectra(c.requested);
    multi.Compute();
    EXPECT_EQ(multi.GetNumSpectra(), c.used);
    EXPECT_EQ(multi.GetOutput()->GetNumItems(), c.used);
    // Limits follow the bandwidth, for real blocks as well.
    EXPECT_DOUBLE_EQ(multi.GetStartFreq(), -1e5);
  }
  // Refers to the last case of the loop: 89 spectra one sample apart, the last of them, index 88,
  // starting at 88 us.
  EXPECT_EQ(multi.GetHop(), 1);
  EXPECT_DOUBLE_EQ(multi.GetSpectrumTime(88), 88e-6);
}

TEST(CJMultiSpectrum, Errors) {
  const auto block = MakeBlock(RandomComplex(1000, 2), kMultiSpectrumFs);
  CJMultiSpectrum multi;
  const std::string trail = "CJMultiSpectrum::Compute\n";
  // The order matters. Each later case first repairs the setting that the one before it left bad,
  // so that Compute gets as far as the next check.
  const ExpectedError cases[] = {
      {"no input", [&] { multi.Compute(); }, 0, "Null pointer to input data.", trail},
      {"no time before a Compute", [&] { (void)multi.GetSpectrumTime(0); }, 0,
       "Invalid item index.", "CJMultiSpectrum::GetSpectrumTime\n"},
      {"limits",
       [&] {
         multi.SetInput(block.get());
         multi.SetAutoFreqLimitsOn(false);
         multi.SetFreqLimits(2e6, 3e6);
         multi.Compute();
       },
       0, "Invalid frequency limits.", trail},
      {"rbw",
       [&] {
         multi.SetFreqLimits(-1e3, 1e3);
         multi.SetAutoRBWOn(false);
         multi.SetRBW(-1.0);
         multi.Compute();
       },
       0, "Invalid resolution bandwidth.", trail},
      {"frequencies",
       [&] {
         multi.SetRBW(1e4);
         multi.SetAutoNumFreqsOn(false);
         multi.SetNumFreqs(1);
         multi.Compute();
       },
       0, "Invalid number of frequencies.", trail},
  };
  ExpectErrors(cases);
  EXPECT_EQ(multi.GetOutput(), nullptr);
}

}  // namespace
