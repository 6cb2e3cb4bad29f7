// The PSK/QAM receiver step end to end: a shaped capture written as ".iqbin", read by the real data
// manager thread, demodulated and measured by the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaptureRun.h"
#include "EngineRig.h"
#include "PSKTestReceiver.h"
#include "core/CJError.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "support/ShapedWaveform.h"
#include "support/TempFolder.h"

namespace {

struct PSKCaptureCase {
  const char* name;
  int symbolType;
  double esNodBTolerance;
  double bitsPerSymboldB;  // 10 log10 of the bits per symbol
};

class EnginePSKCapture : public testing::TestWithParam<PSKCaptureCase> {};

// One "Single" run of the PSK/QAM receiver over the whole capture.
struct PSKCaptureRun : CaptureRun {
  PSKCaptureRun(TempFolder& folder, const WaveformSettings& w, const CJPSKRcvrMgrSettings& receiver)
      : CaptureRun(folder, w) {
    rig.engine->SetParam(kEnginePSK, receiver);
    Run(RCVR_TYPE_PSK);
  }
};

}  // namespace

TEST_P(EnginePSKCapture, MeasuresTheCaptureAndFeedsTheWindows) {
  const PSKCaptureCase& c = GetParam();
  TempFolder folder;
  PSKCaptureRun run(folder, PSKTestCapture(c.symbolType), PSKTestReceiver(c.symbolType));
  const auto reports = run.rig.engine->Reports();
  ASSERT_TRUE(reports.empty()) << reports[0].GetMessage() << reports[0].GetCallStack();
  const auto set = run.Results();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->Kind(), MeasResultsKind::PSK);
  ASSERT_NE(set->Get<CJPSKMeasResults>(), nullptr);
  const CJPSKMeasResults& r = *set->Get<CJPSKMeasResults>();
  EXPECT_TRUE(r.clockFound);
  EXPECT_TRUE(r.carrierFound);
  EXPECT_NEAR(r.symbolRateSps, 1.0e6, 100.0);  // 0.01 %
  EXPECT_NEAR(r.esNodB, 30.0, c.esNodBTolerance);
  EXPECT_FLOAT_EQ(r.ebNodB, r.esNodB - static_cast<float>(c.bitsPerSymboldB));
  if (c.symbolType == SYMBOL_QPSK) {
    EXPECT_NEAR(r.evmPercent, 3.16, 0.316);
  }
  const std::string results = WindowName(WindowId::MeasuredResults);
  ASSERT_TRUE(run.rig.log.WaitFor(results, "msg 14"));
  const std::vector<std::string> lines = run.rig.log.LinesOf(results);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "set 1 1"), lines.end());
  const auto symbols = run.rig.Window(WindowId::Constellation).Symbols();
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_GT(symbols[0]->GetNumPoints(), 19900);
  for (const WindowId window : {WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum}) {
    const auto blocks = run.rig.Window(window).Blocks();
    ASSERT_EQ(blocks.size(), 1u) << WindowName(window);
    EXPECT_EQ(blocks[0]->GetNumPoints(), run.capture.block.GetNumPoints());
  }
}

INSTANTIATE_TEST_SUITE_P(Shaped, EnginePSKCapture,
                         testing::Values(PSKCaptureCase{"QPSK", SYMBOL_QPSK, 0.5, 3.0103},
                                         PSKCaptureCase{"QAM16", SYMBOL_16QAM, 1.0, 6.0206}),
                         [](const testing::TestParamInfo<PSKCaptureCase>& info) {
                           return std::string(info.param.name);
                         });

// Capture A, then B of another length and symbol rate whose resampled rate lies within a hertz of
// A's (8 x 1 MHz against 16 x 500,000.05 Hz, the exact rates set), then A again, in one engine: A
// measures the same both times, and B as in an engine of its own.
TEST(EnginePSKSequence, AResultNeverDependsOnTheCaptureBefore) {
  const auto results = [](CaptureRun& run) {
    const auto set = run.Results();
    return set && set->Get<CJPSKMeasResults>() ? *set->Get<CJPSKMeasResults>() : CJPSKMeasResults{};
  };
  WaveformSettings a = PSKTestCapture(SYMBOL_16QAM);
  a.samplesPerSymbol = 8.0;
  a.numSymbols = 8000;
  WaveformSettings b = a;
  b.symbolRateHz = 5.0e5;
  b.samplesPerSymbol = 16.0;
  b.numSymbols = 2000;
  CJPSKRcvrMgrSettings receiverA = PSKTestReceiver(SYMBOL_16QAM);
  receiverA.useExactSymbolRate = true;
  CJPSKRcvrMgrSettings receiverB = receiverA;
  receiverB.symbolRateSps = 500000.05;

  TempFolder folder;
  PSKCaptureRun run(folder, a, receiverA);
  const CJPSKMeasResults first = results(run);
  ASSERT_TRUE(first.IsDemodulated());
  run.rig.engine->SetParam(kEnginePSK, receiverB);
  run.RunOther(folder, "b", ShapedWaveform(b).block, RCVR_TYPE_PSK);
  const CJPSKMeasResults afterA = results(run);
  run.rig.engine->SetParam(kEnginePSK, receiverA);
  run.RunOther(folder, "a", run.capture.block, RCVR_TYPE_PSK);
  EXPECT_EQ(results(run), first);

  TempFolder own;
  PSKCaptureRun fresh(own, b, receiverB);
  EXPECT_EQ(results(fresh), afterA);
  EXPECT_TRUE(afterA.IsDemodulated());
}

// Noise only with burst search on: no results, no error, and the constellation cleared.
TEST(EnginePSKNoise, FindFrameOnNoiseClearsTheConstellationWithoutError) {
  TempFolder folder;
  WaveformSettings w = PSKTestCapture(SYMBOL_QPSK);
  w.amplitude = 0.0;
  w.esNodB = 0.0;
  CJPSKRcvrMgrSettings receiver = PSKTestReceiver();
  receiver.findFrameOn = true;
  PSKCaptureRun run(folder, w, receiver);
  const auto reports = run.rig.engine->Reports();
  ASSERT_TRUE(reports.empty()) << reports[0].GetMessage() << reports[0].GetCallStack();
  const auto set = run.Results();
  ASSERT_NE(set->Get<CJPSKMeasResults>(), nullptr) << set->td->valid;
  EXPECT_FALSE(set->Get<CJPSKMeasResults>()->clockFound);
  const std::string constellation = WindowName(WindowId::Constellation);
  ASSERT_TRUE(run.rig.log.WaitFor(constellation, "msg 10"));
  EXPECT_TRUE(run.rig.Window(WindowId::Constellation).Symbols().empty());
}

// A clock line without a carrier the detector can find (8 kHz off at 250 ksym/s, beyond its search)
// is no demodulation: the constellation is cleared, not given the symbols of the failed carrier.
TEST(EnginePSKNoDemod, AClockWithoutItsCarrierClearsTheConstellation) {
  TempFolder folder;
  WaveformSettings w = PSKTestCapture(SYMBOL_QPSK);
  w.numSymbols = 4000;
  w.symbolRateHz = 2.5e5;
  w.samplesPerSymbol = 8.0;
  w.carrierOffsetHz = 8.0e3;
  CJPSKRcvrMgrSettings receiver = PSKTestReceiver();
  receiver.symbolRateSps = 2.5e5;
  PSKCaptureRun run(folder, w, receiver);
  const auto reports = run.rig.engine->Reports();
  ASSERT_TRUE(reports.empty()) << reports[0].GetMessage() << reports[0].GetCallStack();
  const auto set = run.Results();
  ASSERT_NE(set->Get<CJPSKMeasResults>(), nullptr);
  ASSERT_TRUE(set->Get<CJPSKMeasResults>()->clockFound);
  EXPECT_FALSE(set->Get<CJPSKMeasResults>()->IsDemodulated());
  ASSERT_TRUE(run.rig.log.WaitFor(WindowName(WindowId::Constellation), "msg 10"));
  EXPECT_TRUE(run.rig.Window(WindowId::Constellation).Symbols().empty());
}

// A bad setting ends the run with the receiver's message and trail; the offset stage set on reads
// back off after the block.
TEST(EnginePSKRefusal, ABadSettingEndsTheRunWithTheReceiversTrail) {
  TempFolder folder;
  CJPSKRcvrMgrSettings receiver = PSKTestReceiver();
  receiver.symbolType = SYMBOL_OQPSK;
  receiver.offsetCarrierOn = true;
  WaveformSettings w = PSKTestCapture(SYMBOL_QPSK);
  PSKCaptureRun run(folder, w, receiver);
  ASSERT_TRUE(run.rig.engine->WaitForReports(1));
  const auto reports = run.rig.engine->Reports();
  const CJError& e = reports[0];
  EXPECT_EQ(e.GetMessage(), "Invalid symbol type.");
  EXPECT_NE(e.GetCallStack().find(
                "CJPSKRcvrMgr::ComputeIncremental\nCJPSKRcvrMgr::ComputeAll\nCWKroEngine::Execute\n"),
            std::string::npos)
      << e.GetCallStack();
  EXPECT_FALSE(run.rig.engine->GetParam(kEnginePSK).offsetCarrierOn);
}
