/*
 * Runs the setting copy and the spectrum measurement manager on synthetic blocks whose band, power
 * and width can be worked out beforehand. A manager test sets the switches, hands over a block as
 * a snapshot, calls ComputeAll and then reads the results from the same manager. The error test
 * uses one manager for two computations, so anything left behind by the failed one would show in
 * the next.
 */
#include "engine/CJSpecMeasMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "dsp/CJVSAAvgSpectrum.h"
#include "engine/CopyInSetting.h"
#include "support/ShapedWaveform.h"

namespace {

// A tone of amplitude 1 at toneHz over complex white noise noiseBelowdB below it.
CJSnapshot<CJCArrayTD> Tone(double rateHz, double toneHz, double noiseBelowdB, int n) {
  std::mt19937 random(7);
  // The noise power is shared equally by the real and imaginary parts. For 60 dB the total is
  // 1e-6, so each part has variance 5e-7 and a deviation of about 7.1e-4.
  std::normal_distribution<double> gauss(0.0, std::sqrt(0.5 * std::pow(10.0, -noiseBelowdB / 10.0)));
  std::vector<CJComplex> samples;
  for (int k = 0; k < n; ++k) {
    const double phase = 2.0 * M_PI * toneHz * k / rateHz;
    samples.emplace_back(static_cast<float>(std::cos(phase) + gauss(random)),
                         static_cast<float>(std::sin(phase) + gauss(random)));
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, rateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

}  // namespace

TEST(CopyInSetting, ChangesOnlyBeyondEachTolerance) {
  struct Case {
    double from, to;
    CopyTolerance tolerance;
    bool changed;
  };
  // The pairs sit on both sides of each limit. A difference equal to the limit, such as 1 Hz or
  // 1e-12, still counts as unchanged. For Exact, 2e-15 is more than one double step at 2.0 (about
  // 4.4e-16), so the two values really differ.
  const Case cases[] = {
      {1e6, 1e6 + 1.0, CopyTolerance::Hz, false},     {1e6, 1e6 + 1.0001, CopyTolerance::Hz, true},
      {0.0, 1e-12, CopyTolerance::Delay, false},       {0.0, 1.1e-12, CopyTolerance::Delay, true},
      {0.5, 0.5 + 0.0099, CopyTolerance::Float, false}, {0.5, 0.5 + 0.0101, CopyTolerance::Float, true},
      {2.0, 2.0, CopyTolerance::Exact, false},           {2.0, 2.0 + 1e-15 * 2, CopyTolerance::Exact, true},
  };
  for (const Case& c : cases) {
    double field = c.from;
    EXPECT_EQ(CopyInSetting(field, c.to, c.tolerance), c.changed) << c.from << " -> " << c.to;
    // A change within tolerance must also leave the old value in the field, not just return false.
    EXPECT_EQ(field, c.changed ? c.to : c.from);
  }
  // The order matters: the first call leaves gain at 1.0, so the second is judged by 0.0101 from
  // 1.0 and not by 0.0002 from 1.0099.
  float gain = 1.0F;
  EXPECT_FALSE(CopyInSetting(gain, 1.0099F, CopyTolerance::Float));
  EXPECT_TRUE(CopyInSetting(gain, 1.0101F, CopyTolerance::Float));
  int code = 3;
  EXPECT_TRUE(CopyInSetting(code, 4));
  // The call before stored 4, so the same value is no longer a change.
  EXPECT_FALSE(CopyInSetting(code, 4));
}

TEST(CJSpecMeasMgr, AToneGivesItsPowerAndNoCrestFactor) {
  CJSpecMeasMgr mgr;
  mgr.timeDomainOn = mgr.measurementsOn = true;
  mgr.bwMethod = CJVSAAvgSpectrum::kBWMethodIntegPower;
  mgr.SetInputData(Tone(10e6, 1e6, 60.0, 100000));
  EXPECT_FALSE(mgr.ComputeAll());
  const CJSpectrumMeasResults& spectrum = mgr.GetSpectrumResults();
  ASSERT_TRUE(spectrum.valid);
  EXPECT_NEAR(spectrum.carrierPowerdBm, 10.0, 0.2);
  const CJTDMeasResults& td = mgr.GetTDResults();
  ASSERT_TRUE(td.valid);
  // A single tone has a constant envelope, so its peak equals its average. The weak noise lifts
  // the peak by only a few hundredths of a dB, which the tolerance covers.
  EXPECT_NEAR(td.peakToAveragedB, 0.0, 0.1);
  EXPECT_NEAR(td.averagePowerdBm, 10.0, 0.1);
  EXPECT_NEAR(mgr.GetAvgSpectrum().GetStartFreq(), -5e6, 1.0);
}

TEST(CJSpecMeasMgr, AnalysesTheBlocksBandOrItsRate) {
  // A bandwidth of 0 leaves the sample rate to decide the band: 10 MS/s gives -5 to 5 MHz for a
  // complex block. A bandwidth of 8 MHz narrows that to -4 to 4 MHz.
  struct Case {
    bool complex;
    double bandwidthHz;
    double start, stop;
  };
  // A real block is asked for 0 .. fs; the spectrum keeps within fs/2, above which a real block
  // only mirrors what lies below.
  const Case cases[] = {{true, 0.0, -5e6, 5e6}, {false, 0.0, 0.0, 5e6}, {true, 8e6, -4e6, 4e6}};
  for (const Case& c : cases) {
    CJSpecMeasMgr mgr;
    auto block = std::make_unique<CJCArrayTD>();
    block->Set(Tone(10e6, 1e6, 60.0, 20000).get());
    block->SetIsComplex(c.complex);
    block->SetBandwidth(c.bandwidthHz);
    mgr.SetInputData(MakeSnapshot(std::move(block)));
    mgr.ComputeAll();
    const CJFArrayFD& avg = mgr.GetAvgSpectrum();
    EXPECT_NEAR(avg.GetStartFreq(), c.start, 1.0);
    // N points span N - 1 steps, so this is the frequency of the last point.
    EXPECT_NEAR(avg.GetStartFreq() + avg.GetFreqStep() * (avg.GetNumPoints() - 1), c.stop, 1.0);
  }
}

TEST(CJSpecMeasMgr, AComputationAfterAnErrorStartsAgainFromItsSetUp) {
  CJSpecMeasMgr mgr;
  mgr.measurementsOn = true;
  // This snapshot holds a block, but one without samples.
  mgr.SetInputData(MakeSnapshot(std::make_unique<CJCArrayTD>()));
  try {
    mgr.ComputeAll();
    FAIL() << "an empty block was measured";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), "No valid input data found.");
    // The trail lists the innermost method first, one per line.
    EXPECT_EQ(error.GetCallStack(), "CJSpecMeasMgr::ComputeIncremental\nCJSpecMeasMgr::ComputeAll\n");
  }
  // The error must not leave the machine halfway through its steps, or the next ComputeAll would
  // resume there instead of setting up for the new block.
  EXPECT_EQ(mgr.GetState(), CJRcvrStepMachine::State::Idle);
  mgr.SetInputData(Tone(10e6, 1e6, 60.0, 20000));
  mgr.ComputeAll();
  EXPECT_TRUE(mgr.GetSpectrumResults().valid);
  EXPECT_GT(mgr.GetAvgSpectrum().GetNumPoints(), 1);
}

TEST(CJSpecMeasMgr, ARaisedCosineQPSKHoldsNinetyFivePercentInItsTheoreticalBand) {
  WaveformSettings qpsk;
  qpsk.symbolType = 2;
  qpsk.numSymbols = 20000;
  qpsk.symbolRateHz = 1e6;
  // Four samples per symbol give 4 MS/s, well above the 1.35 MHz that the signal fills at roll-off
  // 0.35, so the band edges are not cut off.
  qpsk.samplesPerSymbol = 4.0;
  qpsk.rollOff = 0.35;
  qpsk.esNodB = 30.0;
  const ShapedWaveform capture(qpsk);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(&capture.block);
  CJSpecMeasMgr mgr;
  mgr.timeDomainOn = mgr.measurementsOn = true;
  mgr.bwMethod = CJVSAAvgSpectrum::kBWMethodIntegPower;
  mgr.SetInputData(MakeSnapshot(std::move(block)));
  mgr.ComputeAll();
  ASSERT_TRUE(mgr.GetSpectrumResults().valid);
  // 95 % of a root-raised-cosine spectrum of roll-off 0.35 at 1 Msym/s lies within 1.029 MHz.
  EXPECT_NEAR(mgr.GetSpectrumResults().occupiedBWHz, 1.029e6, 0.05 * 1.029e6);
}
