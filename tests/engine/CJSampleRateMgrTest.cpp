#include "engine/CJSampleRateMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/CJCArrayTD.h"

namespace {

CJSnapshot<CJCArrayTD> Constant(int n, double rateHz, CJComplex value = CJComplex(1.0F, 0.0F)) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n), value);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, rateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

std::unique_ptr<CJCArrayTD> Process(const CJSampleRateMgrSettings& settings, CJSnapshot<CJCArrayTD> block) {
  CJSampleRateMgr mgr;
  mgr.SetSettings(&settings);
  mgr.SetInputData(std::move(block));
  mgr.ComputeAll();
  return mgr.TakeOutput();
}

}  // namespace

TEST(CJSampleRateMgr, DecimationByFourLowersRateAndBandwidth) {
  CJSampleRateMgrSettings s;
  s.decimationOn = true;
  s.decimationRate = 4;
  const auto out = Process(s, Constant(4000, 10e6));
  EXPECT_DOUBLE_EQ(out->GetSampleRate(), 2.5e6);
  EXPECT_DOUBLE_EQ(out->GetBandwidth(), 2e6);
}

TEST(CJSampleRateMgr, PhaseAndGainActOnEverySample) {
  CJSampleRateMgrSettings s;
  s.phaseAdjustOn = true;
  s.phaseDeg = 90.0F;
  auto out = Process(s, Constant(8, 1e6));
  EXPECT_NEAR(out->GetData()[3].re, 0.0F, 1e-6);
  EXPECT_NEAR(out->GetData()[3].im, 1.0F, 1e-6);
  s = {};
  s.gainAdjustOn = true;
  s.gaindB = 6.0206F;
  out = Process(s, Constant(8, 1e6));
  EXPECT_NEAR(out->GetData()[5].re, 2.0F, 1e-5);
}

TEST(CJSampleRateMgr, ANegativeLimitIsNoLimitAndReadsOff) {
  CJSampleRateMgrSettings s;
  s.samplesLimitOn = true;
  s.maxSamples = -5;
  CJSampleRateMgr mgr;
  mgr.SetSettings(&s);
  mgr.SetInputData(Constant(100, 1e6));
  mgr.ComputeAll();
  EXPECT_EQ(mgr.TakeOutput()->GetNumPoints(), 100);
  EXPECT_FALSE(mgr.GetSettings().samplesLimitOn);
  s.maxSamples = 10;
  s.samplesLimitOn = true;
  mgr.SetSettings(&s);
  mgr.SetInputData(Constant(100, 1e6));
  mgr.ComputeAll();
  EXPECT_EQ(mgr.TakeOutput()->GetNumPoints(), 10);
}

TEST(CJSampleRateMgr, FrequencyShiftRelabelsTheCentreEitherWay) {
  CJSampleRateMgrSettings s;
  s.freqShiftOn = true;
  s.freqShiftHz = 1e5;
  for (const bool first : {false, true}) {
    s.freqShiftFirst = first;
    const auto out = Process(s, Constant(1000, 1e6));
    EXPECT_DOUBLE_EQ(out->GetCenterFreq(), -1e5) << first;
  }
}
