/*
 * Feeds noise blocks at chosen centre frequencies to the stepped spectrum manager and checks the
 * sweep it joins together from them. A test sets the sweep and the acquisition span, then repeats
 * SetInputData and ComputeAll for each acquisition. The sweep builds up inside the manager until
 * ClearResults, so point counts depend on what ran before. The remaining tests cover refused
 * settings and which settings are taken over.
 */
#include "engine/CJStepSpecAnMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "core/CJError.h"
#include "core/CJFArray.h"
#include "support/ErrorExpectations.h"

namespace {

CJSnapshot<CJCArrayTD> StepSpecAnNoise(double rateHz, double centreHz, int n = 8192) {
  // The fixed seed gives the same noise on each call, so two acquisitions differ only in what the
  // caller passes.
  std::mt19937 gen(3);
  std::normal_distribution<float> normal;
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (CJComplex& x : samples) x = CJComplex(normal(gen), normal(gen));
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, rateHz, 0.0);
  block->SetCenterFreq(centreHz);
  return MakeSnapshot(std::move(block));
}

CJStepSpecAnMgrSettings StepSpecAnSweep(double startHz, double stopHz) {
  CJStepSpecAnMgrSettings s;
  // Without this flag the manager ignores both frequencies. The analysis flag is left alone, so
  // the RBW stays automatic.
  s.sweepValid = true;
  s.startFreqHz = startHz;
  s.stopFreqHz = stopHz;
  return s;
}

int SweepPoints(const CJStepSpecAnMgr& mgr) {
  const CJFArray* values = mgr.GetSweep().GetValues();
  // A sweep without a values array counts as zero points, so this can be called at any stage.
  return values == nullptr ? 0 : values->GetNumPoints();
}

}  // namespace

// Automatic RBW: a 400th of the sweep, but at most a tenth of the span.
TEST(CJStepSpecAnMgr, AutomaticRBWFollowsTheSweepAndTheSpan) {
  struct Case {
    double spanHz;
    double rateHz;
    double rbwHz;
  };
  // The sweep is 100 MHz, so a 400th is 250 kHz. With a 20 MHz span the limit is 2 MHz and 250 kHz
  // stands; with a 1 MHz span the limit of 100 kHz takes over.
  for (const Case& c : {Case{20e6, 25e6, 250e3}, Case{1e6, 1.25e6, 100e3}}) {
    CJStepSpecAnMgr mgr;
    const CJStepSpecAnMgrSettings s = StepSpecAnSweep(100e6, 200e6);
    mgr.SetSettings(s);
    mgr.SetAcquisitionSpan(c.spanHz);
    mgr.SetInputData(StepSpecAnNoise(c.rateHz, 110e6));
    mgr.ComputeAll();
    EXPECT_DOUBLE_EQ(mgr.GetSweep().GetResolutionBW(), c.rbwHz) << c.spanHz;
    // The automatic RBW is also written back to the settings, where a caller can read it.
    EXPECT_DOUBLE_EQ(mgr.GetSettings().rbwHz, c.rbwHz);
    // 3 points per RBW of the sample rate, and one more, across the span.
    const int points = SweepPoints(mgr);
    // 25 MHz / 250 kHz is 100, which gives 301 points. 1.25 MHz / 100 kHz is 12.5, which lround
    // takes up to 13, giving 40 points.
    EXPECT_EQ(points, 3 * static_cast<int>(std::lround(c.rateHz / c.rbwHz)) + 1) << c.spanHz;
    const CJDArray& axis = *mgr.GetSweep().GetAxis();
    ASSERT_EQ(axis.GetNumPoints(), points);
    EXPECT_NEAR(axis.GetData()[0], 110e6 - c.spanHz / 2, c.rbwHz);
    EXPECT_NEAR(axis.GetData()[points - 1], 110e6 + c.spanHz / 2, c.rbwHz);
  }
}

TEST(CJStepSpecAnMgr, EachAcquisitionGrowsTheSweepUntilItIsCleared) {
  CJStepSpecAnMgr mgr;
  const CJStepSpecAnMgrSettings s = StepSpecAnSweep(100e6, 200e6);
  mgr.SetSettings(s);
  mgr.SetAcquisitionSpan(20e6);
  mgr.SetInputData(StepSpecAnNoise(25e6, 110e6));
  mgr.ComputeAll();
  const int one = SweepPoints(mgr);
  // With no points at all, the doubling check below would pass as 0 == 0.
  ASSERT_GT(one, 0);
  // The centre moves by exactly one span: the first block covers 100 to 120 MHz and this one 120
  // to 140 MHz.
  mgr.SetInputData(StepSpecAnNoise(25e6, 130e6));
  mgr.ComputeAll();
  EXPECT_EQ(SweepPoints(mgr), 2 * one);
  // Index one is the first point of the second acquisition, so it lies 20 MHz above the first
  // point of all.
  EXPECT_NEAR(mgr.GetSweep().GetAxis()->GetData()[one], mgr.GetSweep().GetAxis()->GetData()[0] + 20e6, 1e-3);
  // A missing or empty acquisition changes nothing.
  for (const CJSnapshot<CJCArrayTD>& block :
       {CJSnapshot<CJCArrayTD>{}, MakeSnapshot(std::make_unique<CJCArrayTD>())}) {
    mgr.SetInputData(block);
    EXPECT_FALSE(mgr.ComputeAll());
    EXPECT_EQ(SweepPoints(mgr), 2 * one);
  }
  mgr.ClearResults();
  EXPECT_EQ(SweepPoints(mgr), 0);
  EXPECT_EQ(mgr.GetSweep().GetAxis()->GetNumPoints(), 0);
}

TEST(CJStepSpecAnMgr, RefusesABadSweepSpanOrRBW) {
  const std::string trail = "CJStepSpecAnMgr::ComputeIncremental\nCJStepSpecAnMgr::ComputeAll\n";
  // The settings are captured by value because the returned function runs later, in ExpectErrors,
  // when temporaries passed here are gone. Each run builds its own manager, so no case inherits
  // state from another.
  auto run = [](const CJStepSpecAnMgrSettings& s, double spanHz) {
    return [s, spanHz] {
      CJStepSpecAnMgr mgr;
      mgr.SetSettings(s);
      mgr.SetAcquisitionSpan(spanHz);
      mgr.SetInputData(StepSpecAnNoise(25e6, 110e6));
      mgr.ComputeAll();
    };
  };
  CJStepSpecAnMgrSettings manualRBW = StepSpecAnSweep(100e6, 200e6);
  // The analysis group must be valid and the automatic RBW off, or the manual value would never
  // reach the check.
  manualRBW.analysisValid = true;
  manualRBW.autoRBWOn = false;
  manualRBW.rbwHz = 0.0;
  CJStepSpecAnMgrSettings nanRBW = manualRBW;
  // Comparisons with NaN are false, so a plain test for rbw <= 0 would let it through.
  nanRBW.rbwHz = std::numeric_limits<double>::quiet_NaN();
  const ExpectedError cases[] = {
      {"unset sweep", run(CJStepSpecAnMgrSettings{}, 20e6), 0, "Invalid sweep start frequency.", trail},
      {"start 0", run(StepSpecAnSweep(0.0, 200e6), 20e6), 0, "Invalid sweep start frequency.", trail},
      {"start at stop", run(StepSpecAnSweep(200e6, 200e6), 20e6), 0, "Invalid sweep stop frequency.", trail},
      {"no span", run(StepSpecAnSweep(100e6, 200e6), 0.0), 0, "Invalid acquisition span.", trail},
      {"RBW 0", run(manualRBW, 20e6), 0, "Invalid RBW.", trail},
      {"RBW NaN", run(nanRBW, 20e6), 0, "Invalid RBW.", trail},
  };
  ExpectErrors(cases);
}

TEST(CJStepSpecAnMgr, CopiesEachGroupOnlyWhenValid) {
  CJStepSpecAnMgr mgr;
  EXPECT_EQ(mgr.GetStartFreq(), 0.0);
  CJStepSpecAnMgrSettings s;
  s.startFreqHz = 1e9;
  s.stopFreqHz = 2e9;
  s.autoRBWOn = false;
  s.analysisCount = 7;
  s.rbwHz = 5e3;
  mgr.SetSettings(s);
  CJStepSpecAnMgrSettings expected;
  // Settings read back carry both flags set, even though neither was set in what went in. The
  // frequencies stay at 0 and the analysis values at their defaults.
  expected.sweepValid = expected.analysisValid = true;
  expected.startFreqHz = expected.stopFreqHz = 0.0;
  EXPECT_EQ(mgr.GetSettings(), expected);
  // Now only the sweep group is taken; the count of 7 and the 5 kHz RBW are still ignored.
  s.sweepValid = true;
  mgr.SetSettings(s);
  expected.startFreqHz = 1e9;
  expected.stopFreqHz = 2e9;
  EXPECT_EQ(mgr.GetSettings(), expected);
  s.analysisValid = true;
  mgr.SetSettings(s);
  EXPECT_EQ(mgr.GetSettings(), s);
}
