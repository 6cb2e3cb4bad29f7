#include "engine/CJCorrRcvrMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "core/CJError.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr int kCorrTestBlock = 1000;
constexpr int kCorrTestSignal = 200;
constexpr int kCorrTestLag = 317;

std::vector<CJComplex> CorrTestNoise(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<float> normal;
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (CJComplex& x : samples) x = CJComplex(normal(gen), normal(gen));
  return samples;
}

std::unique_ptr<CJCArrayTD> CorrTestBlock(const std::vector<CJComplex>& samples, double rateHz) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), static_cast<int>(samples.size()), rateHz, 0.0);
  return block;
}

// A noise block holding the signal at the lag, turned by offsetHz and scaled by 0.5.
struct PlantedSignal {
  std::vector<CJComplex> signal = CorrTestNoise(kCorrTestSignal, 1);
  std::vector<CJComplex> block = CorrTestNoise(kCorrTestBlock, 2);

  explicit PlantedSignal(double rateHz, double offsetHz = 0.0) {
    for (int n = 0; n < kCorrTestSignal; ++n) {
      const std::complex<double> turn = std::polar(0.5, 2.0 * std::numbers::pi * offsetHz * n / rateHz);
      const std::complex<double> z = turn * std::complex<double>(signal[n].re, signal[n].im);
      block[kCorrTestLag + n] = CJComplex(static_cast<float>(z.real()), static_cast<float>(z.imag()));
    }
  }
};

// The manager with the signal and block of a planted signal.
void LoadCorrTest(CJCorrRcvrMgr& mgr, const PlantedSignal& planted, double signalRateHz, double blockRateHz) {
  mgr.SetSignalToFind(CorrTestBlock(planted.signal, signalRateHz));
  mgr.SetInputData(MakeSnapshot(CorrTestBlock(planted.block, blockRateHz)));
}

int CorrTestPeak(const CJCArrayTD& output) {
  int best = 0;
  for (int k = 0; k < output.GetNumPoints(); ++k) {
    if (std::hypot(output.GetData()[k].re, output.GetData()[k].im) >
        std::hypot(output.GetData()[best].re, output.GetData()[best].im)) {
      best = k;
    }
  }
  return best;
}

}  // namespace

TEST(CJCorrRcvrMgr, FindsThePlantedSignalAtItsLagAtRatesWithinOneHertz) {
  const PlantedSignal planted(10e6);
  for (const double blockRate : {10e6, 10e6 + 0.5, 10e6 + 1.0}) {
    CJCorrRcvrMgr mgr;
    LoadCorrTest(mgr, planted, 10e6, blockRate);
    EXPECT_FALSE(mgr.ComputeAll());
    const CJCArrayTD& out = mgr.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), kCorrTestBlock - kCorrTestSignal + 1);
    EXPECT_EQ(out.GetSampleRate(), blockRate);
    EXPECT_EQ(out.GetTimeOrigin(), 0.0);
    EXPECT_EQ(CorrTestPeak(out), kCorrTestLag);
    const CJComplex peak = out.GetData()[kCorrTestLag];
    EXPECT_NEAR(std::hypot(peak.re, peak.im), 1.0, 1e-3);
  }
}

TEST(CJCorrRcvrMgr, JointSearchFindsTheOffsetOnItsGrid) {
  constexpr double kRate = 1e6;
  const PlantedSignal planted(kRate, 3e3);
  CJCorrRcvrMgr mgr;
  CJCorrRcvrMgrSettings s;
  s.jtfOn = true;
  s.jtfStartFreqHz = -10e3;
  s.jtfStopFreqHz = 10e3;
  s.jtfDeltaFreqHz = 1e3;
  mgr.SetSettings(&s);
  LoadCorrTest(mgr, planted, kRate, kRate);
  mgr.ComputeAll();
  const CJCArrayTD& out = mgr.GetOutput();
  ASSERT_EQ(out.GetNumPoints(), kCorrTestBlock - kCorrTestSignal + 1);
  // Offsets are whole bins of the transform: fs / 2048 here.
  EXPECT_NEAR(out.GetCenterFreq(), 3e3, kRate / 2048);
  EXPECT_EQ(CorrTestPeak(out), kCorrTestLag);
}

TEST(CJCorrRcvrMgr, InterpolatesTheOutputWhenAskedAndRefusesABadRate) {
  const PlantedSignal planted(10e6);
  CJCorrRcvrMgr mgr;
  CJCorrRcvrMgrSettings s;
  s.interpolationOn = true;
  s.interpolationRate = 4;
  mgr.SetSettings(&s);
  LoadCorrTest(mgr, planted, 10e6, 10e6);
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetOutput().GetNumPoints(), 4 * (kCorrTestBlock - kCorrTestSignal + 1));
  EXPECT_EQ(mgr.GetOutput().GetSampleRate(), 40e6);
  EXPECT_EQ(CorrTestPeak(mgr.GetOutput()), 4 * kCorrTestLag);
  EXPECT_TRUE(mgr.SwitchInterpolationOff());
  EXPECT_FALSE(mgr.SwitchInterpolationOff());
  s.interpolationRate = 11;
  mgr.SetSettings(&s);
  const CJError e = CatchCJError([&] { mgr.ComputeAll(); });
  EXPECT_EQ(e.GetMessage(), "Invalid interpolation rate.");
}

TEST(CJCorrRcvrMgr, RefusesMissingDataAndRatesMoreThanOneHertzApart) {
  const PlantedSignal planted(10e6);
  const std::string trail = "CJCorrRcvrMgr::ComputeIncremental\nCJCorrRcvrMgr::ComputeAll\n";
  CJCorrRcvrMgr noInput;
  noInput.SetSignalToFind(CorrTestBlock(planted.signal, 10e6));
  CJCorrRcvrMgr noSignal;
  noSignal.SetInputData(MakeSnapshot(CorrTestBlock(planted.block, 10e6)));
  CJCorrRcvrMgr twoHertz;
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
  mgr.SetSettings(&s);
  s.jtfStartFreqHz = 1001.0;
  mgr.SetSettings(&s);
  EXPECT_EQ(mgr.GetSettings().jtfStartFreqHz, 1000.0);
  s.jtfStartFreqHz = 1001.5;
  mgr.SetSettings(&s);
  EXPECT_EQ(mgr.GetSettings(), s);
}
