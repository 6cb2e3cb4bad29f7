// The engine with the real data manager thread on an ".iqbin" capture, and its part of the settings
// file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureRig.h"
#include "EngineRig.h"
#include "PSKTestReceiver.h"
#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "datafiles/CJIQBinFile.h"
#include "dsp/CJMeasResultsSet.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJSymbol.h"
#include "engine/CJBTRcvrMgr.h"
#include "engine/CJCorrRcvrMgrSettings.h"
#include "engine/CJFSKRcvrMgrSettings.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CJStepSpecAnMgrSettings.h"
#include "engine/CJWLANaRcvrMgrSettings.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CWKroEngine.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "engine/SingleCarrierSettingChecks.h"
#include "platform/CWWindowPort.h"
#include "support/ShapedWaveform.h"
#include "support/TempFolder.h"

namespace {

std::uintptr_t Handle(const CWUIThread& thread) { return reinterpret_cast<std::uintptr_t>(&thread); }

bool BitExact(const CJComplex* a, const CJComplex* b, int n) {
  return std::memcmp(a, b, sizeof(CJComplex) * static_cast<std::size_t>(n)) == 0;
}

}  // namespace

TEST(EngineFile, AFixedNumberRunHandsTheWindowsEachBlockOfTheCaptureBitExact) {
  TempFolder folder;
  WaveformSettings qpsk;
  qpsk.symbolType = 2;
  qpsk.numSymbols = 3000;
  qpsk.samplesPerSymbol = 4.0;
  qpsk.esNodB = 30.0;
  const ShapedWaveform capture(qpsk);
  const std::string path = (folder.Path() / "qpsk.iqbin").string();
  CJIQBinFile writer;
  writer.SetFileName(path);
  writer.WriteToFile(capture.block);
  constexpr int kBlock = 4000;
  ASSERT_GE(capture.block.GetNumPoints(), 3 * kBlock);

  RecordingWindowPort dataPort;
  CWMultiDataMgrThread dataManager;
  dataManager.Start(dataPort);
  dataManager.SetParam(path, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EngineRig rig(&dataManager);
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = s.fileValid = true;
  s.repeatType = REPEAT_TYPE_FIXED;
  s.repeatNumber = 3;
  const double rate = capture.block.GetSampleRate();
  s.segmentDurationSec = s.segmentIntervalSec = kBlock / rate;
  s.useFileStartTime = s.useFileStopTime = false;
  rig.engine->SetParam(kEngineSettings, s);
  rig.engine->SetParam(kEnginePSK, PSKTestReceiver());
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_PSK});
  rig.RunToIdle();
  ASSERT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();

  for (const WindowId window : {WindowId::InputWaveform, WindowId::InputSpectrum, WindowId::InputSpectrum2,
                                WindowId::InputCCDF, WindowId::InputSpectrogram,
                                WindowId::InputPersistenceSpectrum}) {
    const auto blocks = rig.Window(window).Blocks();
    ASSERT_EQ(blocks.size(), 3u) << WindowName(window);
    for (int b = 0; b < 3; ++b) {
      ASSERT_EQ(blocks[b]->GetNumPoints(), kBlock);
      EXPECT_EQ(blocks[b]->GetSampleRate(), rate);
      EXPECT_TRUE(BitExact(blocks[b]->GetData(), capture.block.GetData() + b * kBlock, kBlock))
          << WindowName(window) << " block " << b;
    }
  }
  EXPECT_EQ(rig.port.StatusTexts(), (std::vector<RecordingWindowPort::StatusText>{{2, "qpsk.iqbin"}}));
}

class EngineSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { store_.SetFileName(folder_.Path() / "settings.txt"); }

  // One pass of the settings chain through the engine thread, as the main window runs it.
  void Pass(int message, unsigned done) {
    const std::size_t before = rig_.port.Count(done, Handle(*rig_.engine));
    rig_.engine->PutMessage(message, store_);
    ASSERT_TRUE(rig_.port.WaitFor(done, Handle(*rig_.engine), before + 1));
  }
  void Save() {
    store_.ResetContents();
    Pass(MSG_SAVE_SETTINGS, WM_SAVE_SETTINGS_DONE);
  }
  void Recall() { Pass(MSG_RECALL_SETTINGS, WM_RECALL_SETTINGS_DONE); }

  static CWKroEngineSettings Sample() {
    CWKroEngineSettings s;
    s.repeatValid = s.fileValid = s.berValid = s.userMathValid = true;
    s.repeatType = 2;
    s.repeatNumber = 3;
    s.paceSec = 0.5F;
    s.segmentDurationSec = 0.001;
    s.segmentIntervalSec = 0.25;
    s.useFileStartTime = false;
    s.useFileStopTime = true;
    s.fileStartTimeSec = 0.0;
    s.fileStopTimeSec = 1.5;
    s.useFileModInfo = true;
    s.berOn = false;
    s.userMathOn = true;
    s.userMathDataOn = false;
    return s;
  }

  TempFolder folder_;
  CJAppSettings store_;
  EngineRig rig_;
};

TEST_F(EngineSettingsFile, SavesThirteenKeysAndRecallsThem) {
  rig_.engine->SetParam(kEngineSettings, Sample());
  Save();
  EXPECT_EQ(TempFolder::Read(store_.GetFileName()),
            "Settings File v1\n"
            "SampleRateMgr:Do freq shift first = 0\n"
            "SampleRateMgr:Interpolation on = 0\n"
            "SampleRateMgr:Interpolation rate = 1\n"
            "SampleRateMgr:Decimation on = 0\n"
            "SampleRateMgr:Decimation rate = 1\n"
            "SampleRateMgr:Arb resample on = 0\n"
            "SampleRateMgr:Arb resample output rate = 0.0000000000000000e+00\n"
            "SampleRateMgr:Freq shift on = 0\n"
            "SampleRateMgr:Freq shift value = 0.0000000000000000e+00\n"
            "SampleRateMgr:Time shift on = 0\n"
            "SampleRateMgr:Time delay = 0.0000000000000000e+00\n"
            "SampleRateMgr:Phase adjust on = 0\n"
            "SampleRateMgr:Phase (Deg) = 0.00000000e+00\n"
            "SampleRateMgr:Filter on = 0\n"
            "SampleRateMgr:Filter type = 0\n"
            "SampleRateMgr:Gain adjust on = 0\n"
            "SampleRateMgr:Gain (dB) = 0.00000000e+00\n"
            "SampleRateMgr:Noise on = 0\n"
            "SampleRateMgr:Noise level = -9.00000000e+01\n"
            "SampleRateMgr:Samples limit on = 0\n"
            "SampleRateMgr:Max samples = 100000\n"
            "WLANaRcvr:Auto detect SIGNAL = 1\n"
            "WLANaRcvr:Bit rate = 0\n"
            "WLANaRcvr:Num symbols per frame = 0\n"
            "WLANaRcvr:Eq on = 0\n"
            "WLANaRcvr:Eq type = 0\n"
            "WLANaRcvr:BER on = 0\n"
            "WLANaRcvr:BER bit location = 1\n"
            "LTERcvr:Signal = 1\n"
            "LTERcvr:Bandwidth = 2\n"
            "LTERcvr:Cyclic prefix type = 1\n"
            "LTERcvr:Modulation type = 2\n"
            "LTERcvr:Eq on = 0\n"
            "LTERcvr:Eq type = 1\n"
            "NRRcvr:Signal = 1\n"
            "NRRcvr:Subcarrier spacing type = 1\n"
            "NRRcvr:Cyclic prefix type = 1\n"
            "NRRcvr:Modulation type = 3\n"
            "NRRcvr:Precoder on = 0\n"
            "NRRcvr:Num resource blocks = 0\n"
            "NRRcvr:Auto point A = 1\n"
            "NRRcvr:Point A = 0.0000000000000000e+00\n"
            "NRRcvr:Eq on = 0\n"
            "NRRcvr:Eq type = 1\n"
            "PSKRcvr:Offset carrier on = 0\n"
            "PSKRcvr:Offset span = 0.0000000000000000e+00\n"
            "PSKRcvr:Offset freq shift = 0.0000000000000000e+00\n"
            "PSKRcvr:Symbol type = 0\n"
            "PSKRcvr:Symbol rate = 0.0000000000000000e+00\n"
            "PSKRcvr:Use exact symbol rate = 0\n"
            "PSKRcvr:Receive filter type = 0\n"
            "PSKRcvr:Receive filter parameter = 5.00000000e-01\n"
            "PSKRcvr:IQ offset corxn on = 0\n"
            "PSKRcvr:IQ imbalance corxn on = 0\n"
            "PSKRcvr:Adaptive eq on = 0\n"
            "PSKRcvr:Find frame on = 0\n"
            "DVBRcvr:Standard = 1\n"
            "DVBRcvr:Symbol type = 0\n"
            "DVBRcvr:Gamma 1 = 1.79100001e+00\n"
            "DVBRcvr:Gamma 2 = 2.40499997e+00\n"
            "DVBRcvr:Gamma 3 = 2.98000002e+00\n"
            "DVBRcvr:Gamma 4 = 3.56900001e+00\n"
            "DVBRcvr:Gamma 5 = 4.23500013e+00\n"
            "DVBRcvr:Gamma 6 = 5.07800007e+00\n"
            "DVBRcvr:Gamma 7 = 6.53599977e+00\n"
            "DVBRcvr:Symbol rate = 0.0000000000000000e+00\n"
            "DVBRcvr:Use exact symbol rate = 0\n"
            "DVBRcvr:Receive filter type = 0\n"
            "DVBRcvr:Receive filter parameter = 2\n"
            "DVBRcvr:Frame length = 1\n"
            "DVBRcvr:Waveform id = 1\n"
            "DVBRcvr:Zif corxn on = 0\n"
            "DVBRcvr:Adaptive eq on = 0\n"
            "DVBRcvr:Avg EVM on = 0\n"
            "DOCSISRcvr:Version = 1\n"
            "DOCSISRcvr:Signal = 2\n"
            "DOCSISRcvr:Symbol type = 14\n"
            "DOCSISRcvr:IQ offset corxn on = 0\n"
            "DOCSISRcvr:IQ imbalance corxn on = 0\n"
            "FSKRcvr:Symbol type = 15\n"
            "FSKRcvr:Symbol rate = 1.0000000000000000e+06\n"
            "StepSpecAn:Start freq = 0.0000000000000000e+00\n"
            "StepSpecAn:Stop freq = 0.0000000000000000e+00\n"
            "CorrRcvrMgr:Interpolation on = 0\n"
            "CorrRcvrMgr:Interpolation rate = 1\n"
            "CorrRcvrMgr:JTF on = 0\n"
            "CorrRcvrMgr:JTF start freq = 0.0000000000000000e+00\n"
            "CorrRcvrMgr:JTF stop freq = 0.0000000000000000e+00\n"
            "CorrRcvrMgr:JTF delta freq = 0.0000000000000000e+00\n"
            "Zuvure:Repeat type = 2\n"
            "Zuvure:Repeat number = 3\n"
            "Zuvure:Repeat pace = 5.00000000e-01\n"
            "Zuvure:Repeat segment duration = 1.0000000000000000e-03\n"
            "Zuvure:Repeat segment interval = 2.5000000000000000e-01\n"
            "Zuvure:Use file start time = 0\n"
            "Zuvure:Use file stop time = 1\n"
            "Zuvure:File start time = 0.0000000000000000e+00\n"
            "Zuvure:File stop time = 1.5000000000000000e+00\n"
            "Zuvure:Use file mod info = 1\n"
            "Zuvure:BER on = 0\n"
            "Zuvure:User math on = 1\n"
            "Zuvure:User math data on = 0\n");
  CWKroEngineSettings other = CWKroEngineSettings::RecallDefaults();
  other.repeatValid = other.fileValid = other.berValid = other.userMathValid = true;
  other.repeatType = 4;
  rig_.engine->SetParam(kEngineSettings, other);
  Recall();
  EXPECT_EQ(rig_.engine->GetParam(kEngineSettings), Sample());
  EXPECT_EQ(rig_.engine->GetParam(kEngineInputProc), CJSampleRateMgrSettings());
  EXPECT_FLOAT_EQ(rig_.engine->GetParam(kEnginePSK).receiveFilterParameter, 0.5F);
  EXPECT_TRUE(rig_.engine->Reports().empty());
}

TEST_F(EngineSettingsFile, AFileWithoutTheKeysRecallsTheDefaults) {
  rig_.engine->SetParam(kEngineSettings, Sample());
  store_.ResetContents();
  Recall();
  CWKroEngineSettings expected = CWKroEngineSettings::RecallDefaults();
  expected.repeatValid = expected.fileValid = expected.berValid = expected.userMathValid = true;
  expected.repeatNumber = 1000;
  expected.repeatType = REPEAT_TYPE_SINGLE;
  // A stop time that is not used is not recalled: the one set before stays.
  expected.fileStopTimeSec = Sample().fileStopTimeSec;
  EXPECT_EQ(rig_.engine->GetParam(kEngineSettings), expected);
  // Such a file measures: the whole file, and 10 ms segments when repeating.
  EXPECT_FALSE(expected.useFileStopTime);
  EXPECT_DOUBLE_EQ(expected.segmentDurationSec, 0.01);
  EXPECT_DOUBLE_EQ(expected.segmentIntervalSec, 0.01);
  // Input processing recalls its construction values, but with the recall's noise level.
  EXPECT_EQ(rig_.engine->GetParam(kEngineInputProc), CJSampleRateMgrSettings::RecallDefaults());
  // The DOCSIS receiver takes the record's 64-QAM; the DVB receiver keeps its defaults.
  EXPECT_EQ(rig_.engine->GetParam(kEngineDOCSIS).symbolType, SYMBOL_64QAM);
  EXPECT_EQ(rig_.engine->GetParam(kEngineDVB), CJDvbRcvrMgrSettings());
}

// A settings file with one value that its setting refuses (a rate the input processing cannot run,
// or that would grow a block past what the engine keeps; a symbol rate or roll-off that the PSK/QAM or
// DVB receiver cannot measure with) recalls every other value, those of the same record included:
// the refused one keeps the value before the recall, and the report, and the status bar, name its
// line and why.
struct RefusedRecallCase {
  const char* key;          // the line of the file that holds the refused value
  const char* text;         // its value there
  const char* reportedKey;  // the line refused: the key itself, or the stage that it leaves without a rate
  const char* reason;
  friend void PrintTo(const RefusedRecallCase& c, std::ostream* out) { *out << c.key << " = " << c.text; }
};

class RefusedRecall : public EngineSettingsFile, public ::testing::WithParamInterface<RefusedRecallCase> {
 protected:
  // Every line of the store's file but the first, by key.
  std::map<std::string, std::string> Lines() {
    std::map<std::string, std::string> lines;
    std::istringstream text(TempFolder::Read(store_.GetFileName()));
    std::string line;
    std::getline(text, line);
    while (std::getline(text, line)) lines[line.substr(0, line.find(" = "))] = line;
    return lines;
  }
  // A file of records in which every value differs from a new program's and each one is taken.
  void WriteTakenRecords() {
    CJSampleRateMgrSettings input;
    input.interpolationOn = input.decimationOn = input.arbResampleOn = input.freqShiftOn = input.timeShiftOn = true;
    input.interpolationRate = 4;
    input.decimationRate = 2;
    input.arbResampleOutputRateHz = 750e3;
    input.freqShiftHz = 1234.5;
    input.timeDelaySec = 2.5e-6;
    input.phaseAdjustOn = input.filterOn = input.gainAdjustOn = input.noiseOn = input.samplesLimitOn = true;
    input.phaseDeg = 12.5F;
    input.filterType = 24;
    input.gaindB = -3.0F;
    input.noiseLeveldBmPerHz = -120.0F;
    input.maxSamples = 7;
    CJPSKRcvrMgrSettings psk = PSKTestReceiver();
    psk.symbolType = SYMBOL_16QAM;
    psk.symbolRateSps = 250e3;
    psk.receiveFilterType = 2;
    psk.receiveFilterParameter = 0.25F;
    psk.iqOffsetCorrectionOn = psk.iqImbalanceCorrectionOn = psk.adaptiveEqOn = psk.findFrameOn = true;
    CJDvbRcvrMgrSettings dvb;
    dvb.standard = 3;
    dvb.symbolType = SYMBOL_8PSK;
    dvb.symbolRateSps = 3e6;
    dvb.receiveFilterType = 2;
    dvb.receiveFilterParameter = 3;
    dvb.zifCorrectionOn = dvb.avgEvmOn = true;
    store_.ResetContents();
    input.SaveSettings(store_);
    psk.SaveSettings(store_);
    dvb.SaveSettings(store_);
  }
};

TEST_P(RefusedRecall, KeepsTheRefusedSettingAndRecallsEveryOtherValue) {
  const RefusedRecallCase& c = GetParam();
  Save();
  const std::map<std::string, std::string> before = Lines();
  WriteTakenRecords();
  std::map<std::string, std::string> file = Lines();
  ASSERT_EQ(file.count(c.key), 1u);
  file[c.key] = std::string(c.key) + " = " + c.text;
  std::string text = "Settings File v1\n";
  for (const auto& [key, line] : file) text += line + "\n";
  TempFolder::Write(store_.GetFileName(), text);

  Recall();
  ASSERT_TRUE(rig_.engine->WaitForReports(1));
  const std::string reported = "Settings file: \"" + file.at(c.reportedKey) +
                               "\" refused, the setting keeps its value. " + c.reason;
  EXPECT_EQ(rig_.engine->Reports().at(0).GetMessage(), reported);
  EXPECT_EQ(rig_.port.StatusTexts().back().text, reported);
  EXPECT_EQ(rig_.port.StatusTexts().back().pane, kRecallStatusPane);
  Save();
  const std::map<std::string, std::string> after = Lines();
  for (const auto& [key, line] : file) {
    EXPECT_EQ(after.at(key), key == c.reportedKey ? before.at(key) : line) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EngineSettingsFile, RefusedRecall,
    ::testing::Values(
        RefusedRecallCase{"PSKRcvr:Symbol rate", "1.6000000000000000e+01", "PSKRcvr:Symbol rate",
                          kInvalidSymbolRateSettingMessage},
        RefusedRecallCase{"PSKRcvr:Symbol rate", "-1.0000000000000000e+00", "PSKRcvr:Symbol rate",
                          kInvalidSymbolRateSettingMessage},
        RefusedRecallCase{"PSKRcvr:Receive filter parameter", "0.00000000e+00", "PSKRcvr:Receive filter parameter",
                          kInvalidRollOffSettingMessage},
        RefusedRecallCase{"PSKRcvr:Receive filter parameter", "1.50000000e+00", "PSKRcvr:Receive filter parameter",
                          kInvalidRollOffSettingMessage},
        RefusedRecallCase{"DVBRcvr:Symbol rate", "2.0000000000000000e+00", "DVBRcvr:Symbol rate",
                          kInvalidSymbolRateSettingMessage},
        RefusedRecallCase{"SampleRateMgr:Interpolation rate", "11", "SampleRateMgr:Interpolation rate",
                          kInvalidInterpolationRateMessage},
        RefusedRecallCase{"SampleRateMgr:Interpolation rate", "134217728", "SampleRateMgr:Interpolation rate",
                          kInterpolationTooLargeMessage},
        // The rate of a stage that is off is no setting in use; the stage is not switched on without one.
        RefusedRecallCase{"SampleRateMgr:Arb resample output rate", "-1.0000000000000000e+06",
                          "SampleRateMgr:Arb resample on", kInvalidArbResampleRateMessage}));

// The selected input and receiver come back from the main window's keys, where the main window keeps
// them; a number that names no input or receiver leaves the selection as it was, and the engine saves
// no key of its own for them.
TEST_F(EngineSettingsFile, RecallTakesTheSelectionsFromTheMainWindowKeys) {
  struct Case {
    int input;
    int rcvr;
    int expectedInput;
    int expectedRcvr;
  };
  const Case cases[] = {
      {INPUT_TYPE_ACE, RCVR_TYPE_DVB, INPUT_TYPE_ACE, RCVR_TYPE_DVB},
      {INPUT_TYPE_FILE, RCVR_TYPE_SPEC_AN, INPUT_TYPE_FILE, RCVR_TYPE_SPEC_AN},
      {4, 13, INPUT_TYPE_FILE, RCVR_TYPE_SPEC_AN},
      {0, 0, INPUT_TYPE_FILE, RCVR_TYPE_SPEC_AN},
      {INPUT_TYPE_IIO, RCVR_TYPE_STEP_SA, INPUT_TYPE_IIO, RCVR_TYPE_STEP_SA},
  };
  EXPECT_EQ(rig_.engine->GetParam(kEngineRcvrType), kDefaultRcvrType);
  EXPECT_EQ(rig_.engine->GetParam(kEngineInputType), kDefaultInputType);
  for (const Case& c : cases) {
    store_.ResetContents();
    store_.SetValue(kMainWindowInputTypeKey, c.input);
    store_.SetValue(kMainWindowRcvrTypeKey, c.rcvr);
    Recall();
    EXPECT_EQ(rig_.engine->GetParam(kEngineInputType), c.expectedInput) << c.input;
    EXPECT_EQ(rig_.engine->GetParam(kEngineRcvrType), c.expectedRcvr) << c.rcvr;
  }
  Save();
  EXPECT_EQ(TempFolder::Read(store_.GetFileName()).find("MainWindow:"), std::string::npos);
  EXPECT_TRUE(rig_.engine->Reports().empty());
}

TEST_F(EngineSettingsFile, AFailedSaveStillPassesTheChainOn) {
  store_.ResetContents();
  store_.SetFileName(folder_.Path() / "missing" / "settings.txt");
  Pass(MSG_SAVE_SETTINGS, WM_SAVE_SETTINGS_DONE);
  ASSERT_TRUE(rig_.engine->WaitForReports(1));
  const std::string trail = rig_.engine->Reports()[0].GetCallStack();
  EXPECT_NE(trail.find("CJSampleRateMgrSettings::SaveSettings\nCWKroEngine::SaveSettings\n"
                       "CWKroEngineThread::OnMsgSaveSettings\n"),
            std::string::npos)
      << trail;
  EXPECT_EQ(rig_.engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
}

// The Bluetooth, FSK, GSM, correlating and stepped-analyser records: what each request stores, the
// lines each saves, and what a recall brings back.
TEST_F(EngineSettingsFile, ReceiverRecordsOfTheFrequencyShiftCorrelationAndSweepManagers) {
  const CJFSKRcvrMgrSettings fsk{{}, true, SYMBOL_FSK4, 2.5e5};
  rig_.engine->SetParam(kEngineFSK, CJFSKRcvrMgrSettings{{}, false, SYMBOL_FSK8, 1e3});
  EXPECT_EQ(rig_.engine->GetParam(kEngineFSK), (CJFSKRcvrMgrSettings{{}, true, SYMBOL_FSK2, 1e6}));
  rig_.engine->SetParam(kEngineFSK, fsk);
  EXPECT_EQ(rig_.engine->GetParam(kEngineFSK), fsk);
  rig_.engine->SetParam(kEngineGSM, CJGSMRcvrMgrSettings{true, 3});
  const CJCorrRcvrMgrSettings corr{{}, true, 4, true, -1e4, 1e4, 500.0};
  rig_.engine->SetParam(kEngineCorr, corr);
  rig_.engine->SetParam(kEngineBT, CJBTRcvrMgrSettings{});
  EXPECT_TRUE(rig_.engine->GetParam(kEngineBT).valid);
  CJStepSpecAnMgrSettings sweep;
  sweep.sweepValid = true;
  sweep.startFreqHz = 1.5e9;
  sweep.stopFreqHz = 3e9;
  sweep.autoRBWOn = false;  // the analysis group is not valid: not copied
  rig_.engine->SetParam(kEngineStepSA, sweep);
  const CJStepSpecAnMgrSettings swept = rig_.engine->GetParam(kEngineStepSA);
  EXPECT_TRUE(swept.sweepValid && swept.analysisValid && swept.autoRBWOn);
  EXPECT_EQ(swept.startFreqHz, 1.5e9);
  sweep.analysisValid = true;
  sweep.rbwHz = 5e4;
  rig_.engine->SetParam(kEngineStepSA, sweep);
  EXPECT_EQ(rig_.engine->GetParam(kEngineStepSA), sweep);

  Save();
  std::vector<std::string> lines;
  std::istringstream file(TempFolder::Read(store_.GetFileName()));
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("FSKRcvr:", 0) == 0 || line.rfind("CorrRcvrMgr:", 0) == 0 || line.rfind("StepSpecAn:", 0) == 0) {
      lines.push_back(line);
    }
    EXPECT_EQ(line.find("GSM"), std::string::npos) << line;
    EXPECT_EQ(line.find("BT"), std::string::npos) << line;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"FSKRcvr:Symbol type = 16",
                                             "FSKRcvr:Symbol rate = 2.5000000000000000e+05",
                                             "StepSpecAn:Start freq = 1.5000000000000000e+09",
                                             "StepSpecAn:Stop freq = 3.0000000000000000e+09",
                                             "CorrRcvrMgr:Interpolation on = 1",
                                             "CorrRcvrMgr:Interpolation rate = 4",
                                             "CorrRcvrMgr:JTF on = 1",
                                             "CorrRcvrMgr:JTF start freq = -1.0000000000000000e+04",
                                             "CorrRcvrMgr:JTF stop freq = 1.0000000000000000e+04",
                                             "CorrRcvrMgr:JTF delta freq = 5.0000000000000000e+02"}));

  rig_.engine->SetParam(kEngineFSK, CJFSKRcvrMgrSettings{{}, true, SYMBOL_FSK2, 1e6});
  rig_.engine->SetParam(kEngineCorr, CJCorrRcvrMgrSettings{});
  rig_.engine->SetParam(kEngineGSM, CJGSMRcvrMgrSettings{true, 5});
  rig_.engine->SetParam(kEngineStepSA, CJStepSpecAnMgrSettings{{}, true, 1e8, 2e8});
  Recall();
  EXPECT_EQ(rig_.engine->GetParam(kEngineFSK), fsk);
  EXPECT_EQ(rig_.engine->GetParam(kEngineCorr), corr);
  EXPECT_EQ(rig_.engine->GetParam(kEngineStepSA), sweep);
  EXPECT_EQ(rig_.engine->GetParam(kEngineGSM).numTimeslots, 5);
  EXPECT_TRUE(rig_.engine->Reports().empty());
}

TEST(EngineFile, TheFixedAnalyserMeasuresAToneFromACaptureFile) {
  TempFolder folder;
  constexpr double kRate = 10e6;
  constexpr int kSamples = 100000;
  std::vector<CJComplex> samples;
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.0, std::sqrt(0.5e-6));  // 60 dB below the tone
  for (int k = 0; k < kSamples; ++k) {
    const double phase = 2.0 * M_PI * 1e6 * k / kRate;
    samples.emplace_back(static_cast<float>(std::cos(phase) + noise(random)),
                         static_cast<float>(std::sin(phase) + noise(random)));
  }
  CJCArrayTD tone;
  tone.Set(samples.data(), kSamples, kRate, 0.0);
  const std::string path = (folder.Path() / "tone.iqbin").string();
  CJIQBinFile writer;
  writer.SetFileName(path);
  writer.WriteToFile(tone);

  RecordingWindowPort dataPort;
  CWMultiDataMgrThread dataManager;
  dataManager.Start(dataPort);
  dataManager.SetParam(path, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EngineRig rig(&dataManager);
  rig.RunSingleSpectrum();
  ASSERT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
  const std::string results = WindowName(WindowId::MeasuredResults);
  ASSERT_TRUE(rig.log.WaitFor(results, "msg 14"));
  const auto set = rig.engine->GetParam(kEngineResults);
  EXPECT_EQ(set->Kind(), MeasResultsKind::None);
  ASSERT_TRUE(set->spectrum && set->spectrum->valid);
  EXPECT_NEAR(set->spectrum->carrierPowerdBm, 10.0, 0.2);
  ASSERT_TRUE(set->td && set->td->valid);
  EXPECT_NEAR(set->td->peakToAveragedB, 0.0, 0.1);
  // With every input-processing stage off, the processing windows get nothing but their clear.
  ASSERT_TRUE(rig.log.WaitFor(WindowName(WindowId::ProcessingWaveform), "msg 10"));
  EXPECT_EQ(rig.log.LinesOf(WindowName(WindowId::ProcessingWaveform)), std::vector<std::string>{"msg 10"});
}

// The OFDM receivers' records pass through the settings chain; the LTE and NR equaliser switches are
// saved but come back off.
TEST_F(EngineSettingsFile, OFDMReceiverSettingsRoundTrip) {
  CJWLANaRcvrMgrSettings wlan;
  wlan.valid = true;
  wlan.bitRate = 4;
  wlan.berBitLocation = CJWLANaRcvrMgrSettings::kBERUserBits;
  CJLTERcvrMgrSettings lte;
  lte.valid = lte.eqOn = true;
  lte.bandwidth = LTE_BW_10MHZ;
  CJNRRcvrMgrSettings nr;
  nr.valid = nr.eqOn = true;
  nr.pointAHz = 1.5e6;
  rig_.engine->SetParam(kEngineWLAN, wlan);
  rig_.engine->SetParam(kEngineLTE, lte);
  rig_.engine->SetParam(kEngineNR, nr);
  Save();
  rig_.engine->SetParam(kEngineWLAN, CJWLANaRcvrMgrSettings{{}, true});
  rig_.engine->SetParam(kEngineLTE, CJLTERcvrMgrSettings{{}, true});
  rig_.engine->SetParam(kEngineNR, CJNRRcvrMgrSettings{{}, true});
  Recall();
  EXPECT_EQ(rig_.engine->GetParam(kEngineWLAN), wlan);
  lte.eqOn = nr.eqOn = false;
  EXPECT_EQ(rig_.engine->GetParam(kEngineLTE), lte);
  EXPECT_EQ(rig_.engine->GetParam(kEngineNR), nr);
  EXPECT_TRUE(rig_.engine->Reports().empty());
}

// A new input file named during a run (as the Input File dialog's Apply and RCVR:PROC:INPUT:FILENAME
// name it) sends the run back to set-up, which opens the new file: the run goes on with its blocks
// and nothing is reported.
TEST(EngineFile, ANewFileDuringARunIsOpenedByANewSetUp) {
  auto constant = [](float value, int n) {
    const std::vector<CJComplex> samples(static_cast<std::size_t>(n), CJComplex(value, 0.0F));
    auto block = std::make_unique<CJCArrayTD>();
    block->Set(samples.data(), n, 1e6, 0.0);
    return block;
  };
  TempFolder folder;
  CaptureRig run(folder);
  run.SetFile(0, *constant(1.0F, 4000));
  const std::string second = (folder.Path() / "second.iqbin").string();
  CJIQBinFile writer;
  writer.SetFileName(second);
  writer.WriteToFile(*constant(2.0F, 6000));
  run.Configure(RCVR_TYPE_SPEC_AN, REPEAT_TYPE_CONTINUOUS, 1e-3);
  EngineRig& rig = run.rig;
  CWMultiDataMgrThread& dataManager = run.dataManager;
  rig.Start();
  ASSERT_TRUE(rig.observer.WaitForIterations(2));
  const int setUps = rig.observer.Entered(ENGINE_STATE_SETUP);
  dataManager.SetParam(second, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  ASSERT_TRUE(rig.observer.WaitForEntered(ENGINE_STATE_SETUP, setUps + 1));
  const int iterations = rig.observer.Iterations();
  ASSERT_TRUE(rig.observer.WaitForIterations(iterations + 2));
  rig.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig.WaitForIdle(1));
  EXPECT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
  const auto blocks = rig.Window(WindowId::InputWaveform).Blocks();
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.back()->GetData()[0].re, 2.0F);
  // The new run read the new file's range: the status bar names it.
  EXPECT_EQ(rig.port.StatusTexts().back(), (RecordingWindowPort::StatusText{2, "second.iqbin"}));
}

namespace {

// A capture of n samples at rate whose sample k holds the value k.
std::unique_ptr<CJCArrayTD> CountingCapture(int n, double rateHz) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) samples[static_cast<std::size_t>(k)] = CJComplex(static_cast<float>(k), 0.0F);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, rateHz, 0.0);
  return block;
}

}  // namespace

// A capture shorter than the segment clamps the segment, the interval and the stop time for its own
// run only: each of its blocks is the capture once, from its first sample; the settings keep what the
// user set, and the next, longer capture is read in segments that advance by the whole interval. An
// interval below half a sample still moves on by one.
TEST(EngineFile, AShortCaptureDoesNotRewriteTheRepeatSettingsOfTheNextCapture) {
  TempFolder folder;
  CaptureRig run(folder);
  EngineRig& rig = run.rig;
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = s.fileValid = true;
  s.repeatType = REPEAT_TYPE_CONTINUOUS_PACED;
  s.paceSec = 0.001F;
  s.segmentDurationSec = s.segmentIntervalSec = 0.02;
  s.useFileStartTime = s.useFileStopTime = true;
  s.fileStartTimeSec = 0.0;
  s.fileStopTimeSec = 0.09;
  rig.engine->SetParam(kEngineSettings, s);
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  // What the user set of the segments and the range, as the engine holds it.
  auto expectUserTimes = [&] {
    const CWKroEngineSettings held = rig.engine->GetParam(kEngineSettings);
    EXPECT_EQ(held.segmentDurationSec, s.segmentDurationSec);
    EXPECT_EQ(held.segmentIntervalSec, s.segmentIntervalSec);
    EXPECT_EQ(held.fileStartTimeSec, s.fileStartTimeSec);
    EXPECT_EQ(held.fileStopTimeSec, s.fileStopTimeSec);
  };
  auto runIterations = [&](int count) {
    const int iterations = rig.observer.Iterations();
    const int idles = rig.observer.Entered(ENGINE_STATE_IDLE);
    rig.Start();
    ASSERT_TRUE(rig.observer.WaitForIterations(iterations + count));
    rig.engine->PutMessage(MSG_ENGINE_STOP);
    ASSERT_TRUE(rig.WaitForIdle(idles + 1));
    ASSERT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
  };
  // 4.7 ms at 3.25 MS/s, then 100 ms at 1 MS/s.
  run.SetFile(0, *CountingCapture(15275, 3.25e6));
  runIterations(2);
  expectUserTimes();
  const auto shortBlocks = rig.Window(WindowId::InputWaveform).Blocks();
  ASSERT_GE(shortBlocks.size(), 2u);
  for (const auto& block : shortBlocks) {
    EXPECT_EQ(block->GetNumPoints(), 15275);
    EXPECT_EQ(block->GetData()[0].re, 0.0F);
  }

  run.SetFile(0, *CountingCapture(100000, 1e6));
  const std::size_t before = rig.Window(WindowId::InputWaveform).Blocks().size();
  runIterations(3);
  expectUserTimes();
  const auto blocks = rig.Window(WindowId::InputWaveform).Blocks();
  ASSERT_GE(blocks.size(), before + 3);
  for (std::size_t b = 0; b < 3; ++b) {
    EXPECT_EQ(blocks[before + b]->GetNumPoints(), 20000) << b;
    EXPECT_EQ(blocks[before + b]->GetData()[0].re, 20000.0F * static_cast<float>(b)) << b;
  }

  // 0.4 us at 1 MS/s rounds to no sample at all: the segments move on by one.
  s.segmentIntervalSec = 0.4e-6;
  rig.engine->SetParam(kEngineSettings, s);
  const std::size_t tiny = rig.Window(WindowId::InputWaveform).Blocks().size();
  runIterations(2);
  const auto moved = rig.Window(WindowId::InputWaveform).Blocks();
  ASSERT_GE(moved.size(), tiny + 2);
  EXPECT_EQ(moved[tiny]->GetData()[0].re, 0.0F);
  EXPECT_EQ(moved[tiny + 1]->GetData()[0].re, 1.0F);
}

// A range that starts at or past the file's end (a start time of 0.5 s in a capture of 0.1 s) reads
// nothing of the file: the run says so in words, whatever the repeat type, and measures nothing.
TEST(EngineFile, ARangeThatStartsPastTheEndOfTheFileSaysSo) {
  TempFolder folder;
  CaptureRig run(folder);
  EngineRig& rig = run.rig;
  run.SetFile(0, *CountingCapture(100000, 1e6));
  for (const double startSec : {0.5, 0.1}) {
    for (const int repeatType : {REPEAT_TYPE_SINGLE, REPEAT_TYPE_CONTINUOUS}) {
      SCOPED_TRACE(std::to_string(startSec) + " s, repeat type " + std::to_string(repeatType));
      CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
      s.repeatValid = s.fileValid = true;
      s.repeatType = repeatType;
      s.segmentDurationSec = s.segmentIntervalSec = 0.01;
      s.useFileStartTime = true;
      s.fileStartTimeSec = startSec;
      s.useFileStopTime = false;
      rig.engine->SetParam(kEngineSettings, s);
      rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
      const std::size_t reports = rig.engine->Reports().size();
      const std::size_t blocks = rig.Window(WindowId::InputWaveform).Blocks().size();
      rig.RunToIdle();
      ASSERT_TRUE(rig.engine->WaitForReports(reports + 1));
      const auto all = rig.engine->Reports();
      ASSERT_EQ(all.size(), reports + 1);
      EXPECT_EQ(all.back().GetMessage(), kFileStartPastEndMessage);
      EXPECT_EQ(rig.Window(WindowId::InputWaveform).Blocks().size(), blocks);
    }
  }
}

// A measurement needs two samples (a spectrum of one is no spectrum): a start time that leaves fewer of
// the capture, a stop time that leaves fewer after it, a segment that holds fewer, or a capture of
// one sample, is refused when the run sets up, with the message that says which; two samples and
// more are measured, the block holding exactly them.
TEST(EngineFile, ARangeOrSegmentOfFewerSamplesThanAMeasurementNeedsSaysSo) {
  struct Case {
    const char* name;
    int fileSamples;
    double startSec;
    std::optional<double> stopSec;
    std::optional<double> segmentSec;  // repeating "Continuous" with this segment; else "Single"
    const char* refusal;               // null: measured
    int measured;                      // the samples of the block measured
  };
  const Case cases[] = {
      {"leaves 0", 100000, 0.1, {}, {}, kFileStartPastEndMessage, 0},
      {"leaves 1", 100000, 0.099999, {}, {}, kFileStartLeavesTooFewMessage, 0},
      {"leaves 2", 100000, 0.099998, {}, {}, nullptr, 2},
      {"leaves 10", 100000, 0.09999, {}, {}, nullptr, 10},
      {"leaves 1, repeating", 100000, 0.099999, {}, 0.01, kFileStartLeavesTooFewMessage, 0},
      {"stop at start", 100000, 0.05, 0.05, {}, kFileStopLeavesTooFewMessage, 0},
      {"stop before start", 100000, 0.05, 0.04, {}, kFileStopLeavesTooFewMessage, 0},
      {"stop a sample after start", 100000, 0.05, 0.050001, {}, nullptr, 2},
      {"segment of 1", 100000, 0.0, {}, 1e-6, kSegmentTooShortMessage, 0},
      {"segment of 0.4", 100000, 0.0, {}, 0.4e-6, kSegmentTooShortMessage, 0},
      {"capture of 1", 1, 0.0, {}, {}, kFileTooShortMessage, 0},
      {"capture of 2", 2, 0.0, {}, {}, nullptr, 2},
  };
  TempFolder folder;
  CaptureRig run(folder);
  EngineRig& rig = run.rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.SetFile(0, *CountingCapture(c.fileSamples, 1e6));
    CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
    s.repeatValid = s.fileValid = true;
    s.repeatType = c.segmentSec ? REPEAT_TYPE_CONTINUOUS : REPEAT_TYPE_SINGLE;
    s.segmentDurationSec = s.segmentIntervalSec = c.segmentSec.value_or(0.01);
    s.useFileStartTime = true;
    s.fileStartTimeSec = c.startSec;
    s.useFileStopTime = c.stopSec.has_value();
    s.fileStopTimeSec = c.stopSec.value_or(0.0);
    rig.engine->SetParam(kEngineSettings, s);
    rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
    const std::size_t reports = rig.engine->Reports().size();
    const std::size_t blocks = rig.Window(WindowId::InputWaveform).Blocks().size();
    rig.RunToIdle();
    if (c.refusal != nullptr) {
      ASSERT_TRUE(rig.engine->WaitForReports(reports + 1));
      EXPECT_EQ(rig.engine->Reports().back().GetMessage(), c.refusal);
      EXPECT_EQ(rig.Window(WindowId::InputWaveform).Blocks().size(), blocks);
      continue;
    }
    EXPECT_EQ(rig.engine->Reports().size(), reports);
    const auto measured = rig.Window(WindowId::InputWaveform).Blocks();
    ASSERT_EQ(measured.size(), blocks + 1);
    EXPECT_EQ(measured.back()->GetNumPoints(), c.measured);
  }
}
