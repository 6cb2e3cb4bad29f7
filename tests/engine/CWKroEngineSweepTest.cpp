// The stepped spectrum analyser: a sweep through the IIO stand-in, acquisition by acquisition.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EngineRig.h"
#include "core/CJDArray.h"
#include "core/CJFAndDArray.h"
#include "core/CJFArray.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CJStepSpecAnMgrSettings.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "instruments/CJInstrADI.h"

namespace {

constexpr double kSweepTestStartHz = 1.5e9;
constexpr double kSweepTestStopHz = 3e9;
constexpr int kSweepTestAcquisitions = 15;  // 100 MHz each

// A sweep from 1.5 to 3 GHz with an instrument of 100 MHz span (250 MS/s), started with repeatType.
void StartSweep(EngineRig& rig, int repeatType) {
  rig.iio.SetAcquisition(RATE_AD9467_250MSPS, 250e6, 4096);
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = true;
  s.repeatType = repeatType;
  rig.engine->SetParam(kEngineSettings, s);
  CJStepSpecAnMgrSettings sweep;
  sweep.sweepValid = true;
  sweep.startFreqHz = kSweepTestStartHz;
  sweep.stopFreqHz = kSweepTestStopHz;
  rig.engine->SetParam(kEngineStepSA, sweep);
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_STEP_SA});
  rig.engine->SetParamNoWait(kEngineInputType, int{INPUT_TYPE_IIO});
  rig.Start();
}

std::string SweepTestHz(double hz) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", hz);
  return text;
}

int SweepTestValues(const CJFAndDArray& sweep) {
  return sweep.GetValues() == nullptr ? 0 : sweep.GetValues()->GetNumPoints();
}

}  // namespace

TEST(EngineSweep, TunesEachAcquisitionAndGrowsTheSweepInOneIteration) {
  EngineRig rig;
  // Input processing is on, and the sweep skips it.
  CJSampleRateMgrSettings processing;
  processing.decimationOn = true;
  processing.decimationRate = 4;
  rig.engine->SetParam(kEngineInputProc, processing);
  StartSweep(rig, REPEAT_TYPE_SINGLE);
  ASSERT_TRUE(rig.WaitForIdle(1));
  ASSERT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
  EXPECT_EQ(rig.observer.Iterations(), 1);

  std::vector<std::string> iio{"set 2 0", "set 1 1", "get 15", "get 16", "set 5 5", "msg 25", "get 11"};
  for (int k = 0; k < kSweepTestAcquisitions; ++k) {
    iio.push_back("set 21 " + SweepTestHz(1.55e9 + k * 1e8));
    iio.emplace_back("acquire");
  }
  iio.emplace_back("msg 26");
  ASSERT_TRUE(rig.log.WaitFor("iio", "msg 26"));
  EXPECT_EQ(rig.log.LinesOf("iio"), iio);

  const std::string swept = WindowName(WindowId::InputSweptSpectrum);
  std::vector<std::string> window{"msg 10", "set 2 " + SweepTestHz(kSweepTestStartHz),
                                  "set 3 " + SweepTestHz(kSweepTestStopHz)};
  window.insert(window.end(), kSweepTestAcquisitions, "set 1 record");
  EXPECT_EQ(rig.log.LinesOf(swept), window);
  const auto sweeps = rig.Window(WindowId::InputSweptSpectrum).Sweeps();
  ASSERT_EQ(sweeps.size(), static_cast<std::size_t>(kSweepTestAcquisitions));
  const int perAcquisition = SweepTestValues(*sweeps[0]);
  ASSERT_GT(perAcquisition, 0);
  for (int k = 0; k < kSweepTestAcquisitions; ++k) {
    EXPECT_EQ(SweepTestValues(*sweeps[k]), (k + 1) * perAcquisition) << k;
    EXPECT_EQ(sweeps[k]->GetAxis()->GetNumPoints(), (k + 1) * perAcquisition) << k;
    // A 400th of the sweep, below a tenth of the span.
    EXPECT_DOUBLE_EQ(sweeps[k]->GetResolutionBW(), 3.75e6) << k;
  }
  EXPECT_NEAR(sweeps.back()->GetAxis()->GetData()[0], kSweepTestStartHz, 1e6);
  // The acquisitions go straight to the analyser, unprocessed: no other window sees them, and every other window
  // is emptied of what an earlier run showed in it (posted without waiting, so served at any time).
  for (const WindowId other : {WindowId::InputWaveform, WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum,
                               WindowId::Constellation, WindowId::Correlation}) {
    ASSERT_TRUE(rig.log.WaitFor(WindowName(other), "msg 10")) << WindowName(other);
    EXPECT_EQ(rig.log.LinesOf(WindowName(other)), std::vector<std::string>{"msg 10"}) << WindowName(other);
  }
  ASSERT_TRUE(rig.log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 13"));
  EXPECT_EQ(rig.log.LinesOf(WindowName(WindowId::MeasuredResults)), std::vector<std::string>{"msg 13"});
}

TEST(EngineSweep, AContinuousRunStartsEachSweepAfresh) {
  EngineRig rig;
  StartSweep(rig, REPEAT_TYPE_CONTINUOUS);
  const std::string swept = WindowName(WindowId::InputSweptSpectrum);
  ASSERT_TRUE(rig.log.WaitFor(swept, "set 1 record", kSweepTestAcquisitions + 2));
  rig.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig.WaitForIdle(1));
  const auto sweeps = rig.Window(WindowId::InputSweptSpectrum).Sweeps();
  const int perAcquisition = SweepTestValues(*sweeps[0]);
  EXPECT_EQ(SweepTestValues(*sweeps[kSweepTestAcquisitions - 1]), kSweepTestAcquisitions * perAcquisition);
  EXPECT_EQ(SweepTestValues(*sweeps[kSweepTestAcquisitions]), perAcquisition);
  EXPECT_EQ(SweepTestValues(*sweeps[kSweepTestAcquisitions + 1]), 2 * perAcquisition);
  EXPECT_GE(rig.observer.Iterations(), 1);
  // The second sweep tunes from the start again.
  EXPECT_EQ(rig.log.LinesOf("iio")[7 + 2 * kSweepTestAcquisitions], "set 21 " + SweepTestHz(1.55e9));
}
