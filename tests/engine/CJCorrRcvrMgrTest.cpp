/*
 * Tests CJCorrRcvrMgr with a PlantedSignal, a known signal hidden in a longer block at a known
 * lag. LoadCorrTest gives the manager both parts, ComputeAll correlates them, and the tests look
 * for the peak of the output at that lag. They also cover the joint search over frequency offsets,
 * interpolation of the output, the one-hertz tolerance on sample rates and settings, and the
 * errors for missing or mismatched input.
 */
#include "engine/CJCorrRcvrMgr.h"

#include <gtest/gtest.h>

#include <complex>
#include <string>

#include "PlantedSignal.h"
#include "core/CJError.h"
#include "support/ErrorExpectations.h"

namespace {

// The number of positions at which the whole signal fits in the block: a signal of 4 samples in a
// block of 10 would have 7.
constexpr int kCorrTestLags = PlantedSignal::kBlockSamples - PlantedSignal::kSignalSamples + 1;

// The manager with the signal and block of a planted signal.
void LoadCorrTest(CJCorrRcvrMgr& mgr, const PlantedSignal& planted, double signalRateHz, double blockRateHz) {
  // The rates are separate arguments so that a test can make them disagree while the samples stay
  // the same.
  mgr.SetSignalToFind(PlantedSignal::Block(planted.signal, signalRateHz));
  mgr.SetInputData(MakeSnapshot(PlantedSignal::Block(planted.block, blockRateHz)));
}

}  // namespace

TEST(CJCorrRcvrMgr, FindsThePlantedSignalAtItsLagAtRatesWithinOneHertz) {
  const PlantedSignal planted(10e6);
  // The last rate is exactly 1 Hz away, so the limit itself is accepted.
  for (const double blockRate : {10e6, 10e6 + 0.5, 10e6 + 1.0}) {
    CJCorrRcvrMgr mgr;
    LoadCorrTest(mgr, planted, 10e6, blockRate);
    EXPECT_FALSE(mgr.ComputeAll());
    const CJCArrayTD& out = mgr.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), kCorrTestLags);
    // The output takes the block's rate, not that of the signal to find.
    EXPECT_EQ(out.GetSampleRate(), blockRate);
    EXPECT_EQ(out.GetTimeOrigin(), 0.0);
    EXPECT_EQ(PlantedSignal::Peak(out), PlantedSignal::kLag);
    // The correlation is normalised, so a full match has a magnitude of 1 whatever the signal's
    // length.
    EXPECT_NEAR(std::abs(PlantedSignal::Value(out, PlantedSignal::kLag)), 1.0, 1e-3);
  }
}

TEST(CJCorrRcvrMgr, JointSearchFindsTheOffsetOnItsGrid) {
  constexpr double kRate = 1e6;
  // The 3 kHz offset is about 6.14 bins of 488.28 Hz, so no bin matches it exactly. Bin 6, at
  // 2929.7 Hz, lies within the one bin allowed below.
  const PlantedSignal planted(kRate, 3e3);
  CJCorrRcvrMgr mgr;
  CJCorrRcvrMgrSettings s;
  s.jtfOn = true;
  s.jtfStartFreqHz = -10e3;
  s.jtfStopFreqHz = 10e3;
  s.jtfDeltaFreqHz = 1e3;
  mgr.SetSettings(s);
  LoadCorrTest(mgr, planted, kRate, kRate);
  mgr.ComputeAll();
  const CJCArrayTD& out = mgr.GetOutput();
  ASSERT_EQ(out.GetNumPoints(), kCorrTestLags);
  // Offsets are whole bins of the transform: fs / 2048 here.
  EXPECT_NEAR(out.GetCenterFreq(), 3e3, kRate / 2048);
  EXPECT_EQ(PlantedSignal::Peak(out), PlantedSignal::kLag);
}

TEST(CJCorrRcvrMgr, InterpolatesTheOutputWhenAskedAndRefusesABadRate) {
  const PlantedSignal planted(10e6);
  CJCorrRcvrMgr mgr;
  CJCorrRcvrMgrSettings s;
  s.interpolationOn = true;
  s.interpolationRate = 4;
  mgr.SetSettings(s);
  LoadCorrTest(mgr, planted, 10e6, 10e6);
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetOutput().GetNumPoints(), 4 * kCorrTestLags);
  EXPECT_EQ(mgr.GetOutput().GetSampleRate(), 40e6);
  // Interpolation by 4 multiplies the points, the rate and the index of the peak alike, so the
  // peak keeps its time.
  EXPECT_EQ(PlantedSignal::Peak(mgr.GetOutput()), 4 * PlantedSignal::kLag);
  // Returns true when it turned interpolation off and false when it was off already.
  EXPECT_TRUE(mgr.SwitchInterpolationOff());
  EXPECT_FALSE(mgr.SwitchInterpolationOff());
  s.interpolationRate = 11;
  // s still has interpolation on, so the rate of 11 is tried with it active again despite the
  // switch above.
  mgr.SetSettings(s);
  const CJError e = CatchCJError([&] { mgr.ComputeAll(); });
  EXPECT_EQ(e.GetMessage(), "Invalid interpolation rate.");
}

TEST(CJCorrRcvrMgr, RefusesMissingDataAndRatesMoreThanOneHertzApart) {
  const PlantedSignal planted(10e6);
  const std::string trail = "CJCorrRcvrMgr::ComputeIncremental\nCJCorrRcvrMgr::ComputeAll\n";
  CJCorrRcvrMgr noInput;
  noInput.SetSignalToFind(PlantedSignal::Block(planted.signal, 10e6));
  CJCorrRcvrMgr noSignal;
  noSignal.SetInputData(MakeSnapshot(PlantedSignal::Block(planted.block, 10e6)));
  CJCorrRcvrMgr twoHertz;
  // With the accepted 1 Hz of the first test, this brackets the limit from above.
  LoadCorrTest(twoHertz, planted, 10e6, 10e6 + 2.0);
  CJCorrRcvrMgr tenthMore;
  LoadCorrTest(tenthMore, planted, 10e6, 10.1e6);
  const std::string rates = "The input waveform and the signal to find have different sample rates.";
  const ExpectedError cases[] = {
      {"no input", [&] { noInput.ComputeAll(); }, 0, "Null pointer to input data.", trail},
      {"no signal", [&] { noSignal.ComputeAll(); }, 0, "Null pointer to signal data.", trail},
      {"2 Hz", [&] { twoHertz.ComputeAll(); }, 0, rates, trail},
      {"10.1 MS/s", [&] { tenthMore.ComputeAll(); }, 0, rates, trail},
  };
  ExpectErrors(cases);
}

TEST(CJCorrRcvrMgr, CopyInKeepsFrequenciesWithinOneHertz) {
  CJCorrRcvrMgr mgr;
  EXPECT_EQ(mgr.GetSettings(), CJCorrRcvrMgrSettings());
  CJCorrRcvrMgrSettings s;
  s.jtfStartFreqHz = 1000.0;
  mgr.SetSettings(s);
  // A change of exactly 1 Hz is ignored and the manager keeps 1000.
  s.jtfStartFreqHz = 1001.0;
  mgr.SetSettings(s);
  EXPECT_EQ(mgr.GetSettings().jtfStartFreqHz, 1000.0);
  // The comparison is with the kept 1000, not the last value offered: 1.5 Hz away is taken, while
  // 0.5 Hz from 1001 would have been ignored.
  s.jtfStartFreqHz = 1001.5;
  mgr.SetSettings(s);
  EXPECT_EQ(mgr.GetSettings(), s);
}
