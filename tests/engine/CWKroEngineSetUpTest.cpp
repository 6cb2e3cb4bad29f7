// Set-up and preparation: the windows cleared, the results layout per receiver, instrument input,
// and refused receiver types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineRig.h"
#include "PSKTestReceiver.h"
#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CWKroEngine.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "instruments/CJInstrADI.h"

namespace {

void RunSingle(EngineRig& rig, int rcvrType, int inputType = INPUT_TYPE_FILE) {
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = s.fileValid = true;
  s.repeatType = REPEAT_TYPE_SINGLE;
  s.repeatNumber = 1;
  s.useFileStartTime = s.useFileStopTime = false;
  rig.engine->SetParam(kEngineSettings, s);
  // The rig's blocks run at 1 kHz: four samples per symbol.
  CJPSKRcvrMgrSettings psk = PSKTestReceiver();
  psk.symbolRateSps = 250.0;
  rig.engine->SetParam(kEnginePSK, psk);
  CJDvbRcvrMgrSettings dvb;
  dvb.symbolType = SYMBOL_QPSK;
  dvb.symbolRateSps = 250.0;
  rig.engine->SetParam(kEngineDVB, dvb);
  // The DOCSIS receiver works at the rates of its modulations: three samples per 256-QAM symbol.
  if (rcvrType == RCVR_TYPE_DOCSIS) rig.recordingDataManager.SetFile(1000, 3.0 * 5360537.0);
  rig.engine->SetParamNoWait(kEngineRcvrType, rcvrType);
  rig.engine->SetParamNoWait(kEngineInputType, inputType);
  rig.RunToIdle();
}

constexpr WindowId kClearedInOrder[] = {
    WindowId::InputWaveform,    WindowId::InputSpectrum,      WindowId::InputSpectrum2,
    WindowId::InputCCDF,        WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum,
    WindowId::Constellation,    WindowId::Correlation,        WindowId::OFDMEVM,
    WindowId::InputSpectrogram, WindowId::InputPersistenceSpectrum,
};

}  // namespace

TEST(EngineSetUp, ClearsEveryPlotOnceAndSetsTheResultsLayoutOfEachReceiver) {
  // Receiver type, then the Measured Results layout it sets (0: none).
  const std::pair<int, int> kinds[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {6, 0}, {7, 5},
                                       {8, 0}, {9, 1}, {10, 2}, {11, 7}};
  for (const auto& [rcvrType, kind] : kinds) {
    SCOPED_TRACE(rcvrType);
    EngineRig rig;
    // The OFDM receivers get blocks at their own rates (at 1 kHz a block would grow a thousandfold),
    // LTE and NR long enough for their reference symbols.
    const bool ofdm = rcvrType == RCVR_TYPE_WLAN || rcvrType == RCVR_TYPE_LTE || rcvrType == RCVR_TYPE_NR;
    if (rcvrType == RCVR_TYPE_WLAN) rig.recordingDataManager.SetFile(1000, 20.0e6);
    if (rcvrType == RCVR_TYPE_LTE || rcvrType == RCVR_TYPE_NR) rig.recordingDataManager.SetFile(10000, 30.72e6);
    // The Bluetooth receiver looks for a 1 MHz channel: its block must be sampled fast enough.
    if (rcvrType == RCVR_TYPE_BT) rig.recordingDataManager.SetFile(1000, 4e6);
    RunSingle(rig, rcvrType);
    const auto reports = rig.engine->Reports();
    ASSERT_TRUE(reports.empty()) << reports[0].GetMessage();
    // The clears are posted without waiting: the windows that get nothing else may serve them late.
    for (const WindowId window : kClearedInOrder) {
      ASSERT_TRUE(rig.log.WaitFor(WindowName(window), "msg 10")) << WindowName(window);
      EXPECT_EQ(rig.log.LinesOf(WindowName(window)).front(), "msg 10") << WindowName(window);
    }
    EXPECT_TRUE(rig.log.LinesOf(WindowName(WindowId::InputSweptSpectrum)).empty());
    std::vector<std::string> results;
    if (kind != 0) results.push_back("set 1 " + std::to_string(kind));
    results.push_back("msg 13");
    ASSERT_TRUE(rig.log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 13"));
    // The analysers' spectrum results follow in the run.
    if (rcvrType == RCVR_TYPE_SPEC_AN || rcvrType == RCVR_TYPE_CORR) {
      results.insert(results.end(), {"set 1 2", "set 31 record", "msg 14"});
      ASSERT_TRUE(rig.log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 14"));
    }
    // So do the demodulating receivers', after their processed block.
    const bool demodulates = rcvrType == RCVR_TYPE_PSK || rcvrType == RCVR_TYPE_BT || rcvrType == RCVR_TYPE_GSM ||
                             rcvrType == RCVR_TYPE_DOCSIS || rcvrType == RCVR_TYPE_DVB;
    if (demodulates) {
      const int layout = rcvrType == RCVR_TYPE_BT    ? MEAS_RESULTS_BLUETOOTH
                         : rcvrType == RCVR_TYPE_DVB ? MEAS_RESULTS_DVB
                                                     : MEAS_RESULTS_SINGLE_CARRIER;
      results.insert(results.end(), {"set 1 " + std::to_string(layout), "set 31 record", "msg 14"});
      ASSERT_TRUE(rig.log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 14"));
    }
    // The OFDM receivers' results follow too, repainted whether or not the ramp passed for a signal.
    if (ofdm) {
      const int shown = rcvrType == RCVR_TYPE_WLAN ? 3 : rcvrType == RCVR_TYPE_LTE ? 5 : 6;
      results.insert(results.end(), {"set 1 " + std::to_string(shown), "set 31 record"});
      ASSERT_TRUE(rig.log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 14"));
      const std::vector<std::string> lines = rig.log.LinesOf(WindowName(WindowId::MeasuredResults));
      ASSERT_GE(lines.size(), results.size());
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(results.size())),
                results);
      EXPECT_EQ(lines.back(), "msg 14");
    } else {
      EXPECT_EQ(rig.log.LinesOf(WindowName(WindowId::MeasuredResults)), results);
    }
    ASSERT_TRUE(rig.log.WaitFor(WindowName(WindowId::ACPRResults), "msg 13"));
    // The block goes to the six input windows only (and a demodulating receiver's processed block
    // to the processing windows); the spectra keep the frequency range their settings hold, so a
    // range set by hand is not undone by the block.
    for (const WindowId spectrum : {WindowId::InputSpectrum, WindowId::InputSpectrum2}) {
      EXPECT_EQ(rig.log.LinesOf(WindowName(spectrum)), (std::vector<std::string>{"msg 10", "set 1 block"}));
    }
    EXPECT_EQ(rig.log.LinesOf(WindowName(WindowId::InputCCDF)),
              (std::vector<std::string>{"msg 10", "set 1 block"}));
    std::vector<std::string> processing{"msg 10"};
    // DOCSIS shows none, and DVB only the payload of a frame it found; the 802.11a receiver sends the
    // burst it found, if any.
    if (demodulates && rcvrType != RCVR_TYPE_DOCSIS && rcvrType != RCVR_TYPE_DVB) {
      processing.emplace_back("set 1 block");
    }
    if (rcvrType != RCVR_TYPE_WLAN) {
      EXPECT_EQ(rig.log.LinesOf(WindowName(WindowId::ProcessingWaveform)), processing);
    }
  }
}

TEST(EngineSetUp, InstrumentInputIsPreparedConnectedAcquiredAndDisconnected) {
  struct Case {
    int inputType;
    const char* manager;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {INPUT_TYPE_IIO, "iio", {"set 2 0", "set 1 1", "get 15", "set 5 1", "msg 25", "get 11", "acquire", "msg 26"}},
      {INPUT_TYPE_ACE, "ace", {"set 2 0", "set 1 1", "get 15", "msg 25", "get 11", "acquire", "msg 26"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manager);
    EngineRig rig;
    RunSingle(rig, RCVR_TYPE_SPEC_AN, c.inputType);
    ASSERT_TRUE(rig.log.WaitFor(c.manager, "msg 26"));
    EXPECT_EQ(rig.log.LinesOf(c.manager), c.requests);
    EXPECT_TRUE(rig.log.LinesOf("data").empty());
    EXPECT_EQ(rig.port.StatusTexts(),
              (std::vector<RecordingWindowPort::StatusText>{{0, CJInstrADI::GetModelNameW(1)}, {1, "ip:rig"}}));
    const auto blocks = rig.Window(WindowId::InputWaveform).Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->GetNumPoints(), 8);
  }
}

TEST(EngineSetUp, FileInputShowsTheFileNameWithoutItsFolder) {
  EngineRig rig;
  RunSingle(rig, RCVR_TYPE_SPEC_AN);
  EXPECT_EQ(rig.port.StatusTexts(), (std::vector<RecordingWindowPort::StatusText>{{2, "rig.iqbin"}}));
}

TEST(EngineSetUp, RefusedReceiverTypesLeaveTheEngineIdleAndServing) {
  struct Case {
    int rcvrType;
    const char* message;
  };
  const Case cases[] = {{RCVR_TYPE_FSK, kInvalidRcvrTypeMessage},
                        {13, kInvalidRcvrTypeMessage},
                        {0, kInvalidRcvrTypeMessage},
                        {RCVR_TYPE_STEP_SA, kSweepNeedsIIOMessage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rcvrType);
    EngineRig rig;
    RunSingle(rig, c.rcvrType);
    ASSERT_TRUE(rig.engine->WaitForReports(1));
    const auto reports = rig.engine->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].GetMessage(), c.message);
    EXPECT_EQ(reports[0].GetCallStack(),
              "CWKroEngine::Execute\nCWKroEngineThread::OnMsgEngineContinue\nCWKroEngineThread::OnIdle\n");
    EXPECT_EQ(rig.engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
    EXPECT_TRUE(rig.log.WaitFor("data", "msg 16"));
    EXPECT_EQ(rig.log.LinesOf("data"), std::vector<std::string>{"msg 16"});
    EXPECT_GE(rig.port.Count(WM_CLEAR_STATUS, 0), 1u);
    // No window was touched before the refusal.
    EXPECT_TRUE(rig.log.LinesOf(WindowName(WindowId::InputWaveform)).empty());
  }
}

TEST(EngineSpectrum, TheFixedAnalyserSendsItsSpectrumResultsAndRepaints) {
  EngineRig rig;
  RunSingle(rig, RCVR_TYPE_SPEC_AN);
  ASSERT_TRUE(rig.engine->Reports().empty());
  const std::string results = WindowName(WindowId::MeasuredResults);
  ASSERT_TRUE(rig.log.WaitFor(results, "msg 14"));
  EXPECT_EQ(rig.log.LinesOf(results),
            (std::vector<std::string>{"set 1 2", "msg 13", "set 1 2", "set 31 record", "msg 14"}));
  const auto set = rig.engine->GetParam(kEngineResults);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->Kind(), MeasResultsKind::None);
  ASSERT_NE(set->spectrum, nullptr);
  ASSERT_NE(set->td, nullptr);
  EXPECT_TRUE(set->td->valid);
  EXPECT_GT(rig.engine->GetParam(kEngineCurrentSpectrum)->GetNumPoints(), 1);
}

// "Single" reads no more than the engine keeps (4,096 samples in this rig) of a longer file, or than
// interpolation makes that of (1,366 samples by 3, which make 4,098); a block that processing makes
// longer is cut to it, and only processed blocks reach the processing windows.
TEST(EngineInputProcessing, LongBlocksAreCutAndOnlyProcessedBlocksReachTheProcessingWindows) {
  constexpr int kKept = 4096;
  struct Case {
    const char* name;
    bool gainOn;
    bool interpolateBy3;
  };
  for (const Case& c : {Case{"no processing", false, false}, Case{"gain", true, false},
                        Case{"interpolation by 3", false, true}}) {
    SCOPED_TRACE(c.name);
    EngineRig rig(nullptr, nullptr, kKept);
    rig.recordingDataManager.SetFile(5 * kKept, 1e6);
    CJSampleRateMgrSettings processing;
    processing.gainAdjustOn = c.gainOn;
    processing.interpolationOn = c.interpolateBy3;
    processing.interpolationRate = 3;
    rig.engine->SetParam(kEngineInputProc, processing);
    RunSingle(rig, RCVR_TYPE_SPEC_AN);
    ASSERT_TRUE(rig.engine->Reports().empty());
    EXPECT_EQ(rig.Window(WindowId::InputWaveform).Blocks().at(0)->GetNumPoints(),
              c.interpolateBy3 ? (kKept + 2) / 3 : kKept);
    EXPECT_EQ(rig.engine->GetParam(kEngineCurrentBlock)->GetNumPoints(), kKept);
    const bool processed = c.gainOn || c.interpolateBy3;
    const auto processedBlocks = rig.Window(WindowId::ProcessingWaveform).Blocks();
    ASSERT_EQ(processedBlocks.size(), processed ? 1u : 0u);
    if (processed) {
      EXPECT_EQ(processedBlocks[0]->GetNumPoints(), kKept);
    }
    // The engine put the frequency shift first at set-up.
    EXPECT_TRUE(rig.engine->GetParam(kEngineInputProc).freqShiftFirst);
  }
}
