// The DOCSIS and DVB receiver steps end to end: captures written as ".iqbin", read by the real data
// manager thread, demodulated and measured by the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CaptureRun.h"
#include "DvbTestFrames.h"
#include "EngineRig.h"
#include "demod/singlecarrier/CJDvbSFindSOF.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "support/ShapedWaveform.h"
#include "support/TempFolder.h"

namespace {

// The results of a run that reported nothing.
const CJPSKMeasResults& SingleCarrierResults(CaptureRun& run, CJSnapshot<CJMeasResultsSet>& set) {
  const auto reports = run.rig.engine->Reports();
  EXPECT_TRUE(reports.empty()) << reports[0].GetMessage() << reports[0].GetCallStack();
  set = run.Results();
  EXPECT_EQ(set->Kind(), MeasResultsKind::PSK);
  return *set->Get<CJPSKMeasResults>();
}

std::vector<std::string> WindowLines(CaptureRun& run, WindowId window, const char* last) {
  EXPECT_TRUE(run.rig.log.WaitFor(WindowName(window), last)) << WindowName(window);
  return run.rig.log.LinesOf(WindowName(window));
}

}  // namespace

// 256-QAM at 30.72 MS/s and 35 dB: measured at 5,360,537 symbols/s, the constellation shown and
// no processed block.
TEST(EngineDocsis, MeasuresA256QamChannelCapture) {
  TempFolder folder;
  WaveformSettings w;
  w.symbolType = SYMBOL_256QAM;
  w.numSymbols = 100000;
  w.symbolRateHz = 5360537.0;
  w.samplesPerSymbol = 30.72e6 / w.symbolRateHz;
  w.rollOff = 0.12;
  w.esNodB = 35.0;
  w.delaySymbols = 0.3;
  w.carrierOffsetHz = 3000.0;
  CaptureRun run(folder, w);
  CJDocsisRcvrMgrSettings docsis;
  docsis.symbolType = SYMBOL_256QAM;
  run.rig.engine->SetParam(kEngineDOCSIS, docsis);
  run.Run(RCVR_TYPE_DOCSIS);
  EXPECT_EQ(run.rig.engine->GetParam(kEngineDOCSIS), docsis);
  CJSnapshot<CJMeasResultsSet> set;
  const CJPSKMeasResults& r = SingleCarrierResults(run, set);
  EXPECT_TRUE(r.clockFound);
  EXPECT_TRUE(r.carrierFound);
  EXPECT_NEAR(r.symbolRateSps, 5360537.0, 536.0);  // 0.01 %
  EXPECT_NEAR(r.esNodB, 35.0, 1.0);
  const auto results = WindowLines(run, WindowId::MeasuredResults, "msg 14");
  EXPECT_EQ(std::count(results.begin(), results.end(), "set 1 1"), 2);
  const auto symbols = run.rig.Window(WindowId::Constellation).Symbols();
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_GT(symbols[0]->GetNumPoints(), 99000);
  EXPECT_EQ(WindowLines(run, WindowId::ProcessingWaveform, "msg 10"), std::vector<std::string>{"msg 10"});
}

// A DVB-S2 QPSK frame at 25 dB: its payload at both processing windows, the start-of-frame
// correlation at "Correlation", an EVM within 10 % of 100 / sqrt(Es/No).
TEST(EngineDvb, MeasuresTheFrameOfAQpskCapture) {
  TempFolder folder;
  CaptureRun run(folder, [] { return DvbFrameBlock(SYMBOL_QPSK, 25.0, 30.0); });
  run.rig.engine->SetParam(kEngineDVB, DvbSReceiver(SYMBOL_QPSK));
  run.Run(RCVR_TYPE_DVB);
  EXPECT_EQ(run.rig.engine->GetParam(kEngineDVB), DvbSReceiver(SYMBOL_QPSK));
  CJSnapshot<CJMeasResultsSet> set;
  const CJPSKMeasResults& r = SingleCarrierResults(run, set);
  EXPECT_TRUE(r.clockFound);
  EXPECT_TRUE(r.carrierFound);
  const double expectedEvm = 100.0 / std::sqrt(std::pow(10.0, 2.5));
  EXPECT_NEAR(r.evmPercent, expectedEvm, 0.1 * expectedEvm);
  EXPECT_NEAR(r.evmdB, 20.0 * std::log10(r.evmPercent / 100.0), 0.01);
  const auto results = WindowLines(run, WindowId::MeasuredResults, "msg 14");
  EXPECT_EQ(std::count(results.begin(), results.end(), "set 1 7"), 2);
  // The payload of a short QPSK frame: 89 of its 90 data slots after the header.
  for (const WindowId window : {WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum}) {
    const auto blocks = run.rig.Window(window).Blocks();
    ASSERT_EQ(blocks.size(), 1u) << WindowName(window);
    EXPECT_EQ(blocks[0]->GetNumPoints(), 89 * 90 * kDvbTestSamplesPerSymbol);
  }
  const auto correlation = run.rig.Window(WindowId::Correlation).Blocks();
  ASSERT_EQ(correlation.size(), 1u);
  EXPECT_GT(correlation[0]->GetNumPoints(), 30000);
  EXPECT_EQ(run.rig.Window(WindowId::Constellation).Symbols().size(), 1u);
}

// A capture without a start of frame: "Correlation" shows the search's correlation, whose peak stays
// below the threshold of a frame start. A DVB-RCS2 capture of an unmodulated carrier computes none
// (no clock line): the window is cleared after the block as at the start of the run, so no trace of
// an earlier block stays.
TEST(EngineDvb, ShowsTheCorrelationOfASearchWithoutAFrameAndClearsABlockWithNone) {
  WaveformSettings w;
  w.numSymbols = 8000;
  w.samplesPerSymbol = kDvbTestSamplesPerSymbol;
  w.rollOff = 0.25;
  w.esNodB = 25.0;
  {
    TempFolder folder;
    CaptureRun run(folder, w);
    run.rig.engine->SetParam(kEngineDVB, DvbSReceiver(SYMBOL_QPSK));
    run.Run(RCVR_TYPE_DVB);
    CJSnapshot<CJMeasResultsSet> set;
    EXPECT_FALSE(SingleCarrierResults(run, set).clockFound);
    // The windows' threads serve in their own time: wait for the block's trace, not for the order.
    EXPECT_EQ(WindowLines(run, WindowId::Correlation, "set 1 block"), (std::vector<std::string>{"msg 10", "set 1 block"}));
    const auto blocks = run.rig.Window(WindowId::Correlation).Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_GT(blocks[0]->GetNumPoints(), 0);
    float peak = 0.0F;
    for (int i = 0; i < blocks[0]->GetNumPoints(); ++i) {
      peak = std::max(peak, std::hypot(blocks[0]->GetData()[i].re, blocks[0]->GetData()[i].im));
    }
    EXPECT_GT(peak, 0.0F);
    EXPECT_LT(peak, CJDvbSFindSOF::kFoundThreshold);
  }
  TempFolder folder;
  w.esNodB = std::numeric_limits<double>::infinity();
  CaptureRun run(folder, w, std::vector<CJComplex>(8000, CJComplex{1.0F, 0.0F}));
  CJDvbRcvrMgrSettings rcs2;
  rcs2.standard = 2;
  rcs2.waveformId = 1;
  rcs2.symbolRateSps = kDvbTestSymbolRate;
  run.rig.engine->SetParam(kEngineDVB, rcs2);
  run.Run(RCVR_TYPE_DVB);
  CJSnapshot<CJMeasResultsSet> set;
  EXPECT_FALSE(SingleCarrierResults(run, set).clockFound);
  EXPECT_TRUE(run.rig.log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 14"));
  EXPECT_TRUE(run.rig.log.WaitFor(WindowName(WindowId::Correlation), "msg 10", 2));
  EXPECT_EQ(run.rig.log.LinesOf(WindowName(WindowId::Correlation)), (std::vector<std::string>{"msg 10", "msg 10"}));
  EXPECT_TRUE(run.rig.Window(WindowId::Correlation).Blocks().empty());
}

// A 16-APSK frame has its carrier found, the phase left after the start of frame's near 0, and
// the constellation shown.
TEST(EngineDvb, ShowsTheConstellationOfASixteenApskFrame) {
  TempFolder folder;
  CaptureRun run(folder, [] { return DvbFrameBlock(SYMBOL_16APSK, 30.0, -50.0); });
  run.rig.engine->SetParam(kEngineDVB, DvbSApskReceiver(SYMBOL_16APSK));
  run.Run(RCVR_TYPE_DVB);
  CJSnapshot<CJMeasResultsSet> set;
  const CJPSKMeasResults& r = SingleCarrierResults(run, set);
  EXPECT_TRUE(r.carrierFound);
  EXPECT_NEAR(r.carrierPhaseDeg, 0.0F, 2.0F);
  const auto symbols = run.rig.Window(WindowId::Constellation).Symbols();
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_GT(symbols[0]->GetNumPoints(), 3900);
}
