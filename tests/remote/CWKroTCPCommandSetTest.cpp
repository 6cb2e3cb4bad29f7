// The remote command set against scripted engine, data-manager and IIO-manager threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakeRemoteThread.h"
#include "RemoteTestSupport.h"
#include "core/InstrParamIds.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJSymbol.h"
#include "engine/EngineTypes.h"
#include "instruments/CJInstrADI.h"
#include "instruments/CJInstrIIOXcvrSettings.h"
#include "instruments/CWInstrIIOXcvrMgrThread.h"
#include "remote/CJRemoteNumberReader.h"
#include "remote/CWKroTCPParser.h"
#include "remote/CWTCPServerSocket.h"
#include "support/RecordingWindowPort.h"
#include "support/ScopedLocale.h"

namespace {

using Value = FakeRemoteThread::Value;

std::unique_ptr<CJCArrayTD> MakeBlock(int numSamples) {
  auto block = numSamples > 0 ? std::make_unique<CJCArrayTD>(numSamples) : std::make_unique<CJCArrayTD>();
  for (int n = 0; n < numSamples; ++n) block->GetData()[n] = CJComplex(0.25F * n, -0.5F * n);
  block->SetSampleRate(10e6);
  block->SetCenterFreq(2.4e9);
  return block;
}

CJSnapshot<CJFArrayFD> MakeSpectrum() {
  auto spectrum = std::make_unique<CJFArrayFD>();
  const float values[] = {-80.0F, -20.5F, -79.0F, -81.0F};
  spectrum->Set(values, 4, -5e6, 2.5e6);
  spectrum->SetResolutionBW(1250.5);
  return MakeSnapshot(std::move(spectrum));
}

// A number argument of a command: whether it is an integer, how to set what it writes to a known value
// and what it wrote.
struct NumberArgument {
  std::string command;
  bool integer;
  std::function<void()> reset;
  std::function<double()> stored;
};

// The symbol rate of a receiver record that the scripted engine holds.
template <class Record>
NumberArgument SymbolRateArgument(std::string command, FakeRemoteThread& engine, int paramId, double untouched) {
  return {std::move(command), false,
          [&engine, paramId, untouched] {
            Record record;
            record.symbolRateSps = untouched;
            engine.Put(paramId, record);
          },
          [&engine, paramId] { return engine.Stored<Record>(paramId).symbolRateSps; }};
}

class CommandSet : public RemoteTest {
 protected:
  void SetUp() override {
    RemoteTest::SetUp();
    engine_.Start(mainWindow_);
    dataManager_.Start(mainWindow_);
    iioManager_.Start(mainWindow_);
  }

  // Parses one block; returns what was sent once every thread has served what the block asked.
  std::string Parse(const std::string& block) {
    channel_.replies.clear();
    parser_.HandleMessage(block, channel_);
    engine_.Sync();
    dataManager_.Sync();
    iioManager_.Sync();
    return channel_.AllSent();
  }
  std::vector<std::string> ErrorMessages() const {
    std::vector<std::string> messages;
    for (const CJError& error : presenter_->Errors()) messages.push_back(error.GetMessage());
    return messages;
  }
  std::size_t ParseErrorCount() const {
    std::size_t count = 0;
    for (const std::string& message : ErrorMessages()) count += message.starts_with("Error parsing TCP command") ? 1 : 0;
    return count;
  }
  std::vector<FakeRemoteThread::Request> Sets(const FakeRemoteThread& thread) const {
    std::vector<FakeRemoteThread::Request> sets;
    for (const FakeRemoteThread::Request& request : thread.Requests()) {
      if (request.message != MSG_GET_PARAM) sets.push_back(request);
    }
    return sets;
  }
  void ResetAll() {
    engine_.Reset();
    dataManager_.Reset();
    iioManager_.Reset();
  }

  RecordingWindowPort mainWindow_;
  FakeRemoteThread engine_{"CWKroEngineThread"};
  FakeRemoteThread dataManager_{"CWMultiDataMgrThread"};
  FakeRemoteThread iioManager_{"CWInstrIIOXcvrMgrThread"};
  CWKroTCPParser parser_{[this] { return RemoteLinks{&engine_, &dataManager_, &iioManager_}; }};
  RecordingChannel channel_;
};

}  // namespace

TEST_F(CommandSet, QueriesAnswerEveryCodeAndTheirFallbacks) {
  CJPSKRcvrMgrSettings psk;
  psk.symbolType = SYMBOL_16QAM;
  psk.symbolRateSps = 1234567.8916;
  psk.receiveFilterType = 2;
  psk.receiveFilterParameter = 0.35F;
  psk.iqOffsetCorrectionOn = true;
  CJPSKRcvrMgrSettings pskOther;
  pskOther.symbolType = 99;
  pskOther.receiveFilterType = 7;
  CJDvbRcvrMgrSettings dvb;
  dvb.standard = 2;
  dvb.symbolType = SYMBOL_32APSK;
  dvb.waveformId = 8;
  dvb.symbolRateSps = 25e6;
  dvb.useExactSymbolRate = true;
  dvb.receiveFilterType = 1;
  dvb.receiveFilterParameter = 1;
  dvb.zifCorrectionOn = true;
  CJDvbRcvrMgrSettings dvbOther;  // DVB-S, no filter, code 2
  CJDvbRcvrMgrSettings dvbThree;
  dvbThree.receiveFilterParameter = 3;
  CJDvbRcvrMgrSettings dvbUnknown;
  dvbUnknown.standard = 3;
  dvbUnknown.symbolType = 99;
  dvbUnknown.receiveFilterParameter = 4;
  CJMeasResultsSet results;
  results.spectrum = std::make_unique<CJSpectrumMeasResults>();
  results.spectrum->valid = true;
  results.spectrum->cnRatiodB = 30.0F;
  auto& pskRecord = results.record.emplace<CJPSKMeasResults>();
  pskRecord.symbolType = SYMBOL_QPSK;
  const std::string spectrumText = results.spectrum->MakeResultsString();
  const std::string pskText = pskRecord.MakeResultsString();
  const CJSnapshot<CJMeasResultsSet> resultsSnapshot = MakeSnapshot(std::move(results));

  struct Case {
    FakeRemoteThread* thread;
    int paramId;
    int index;
    Value value;
    std::string command;
    std::string reply;
  };
  FakeRemoteThread* const iio = &iioManager_;
  FakeRemoteThread* const engine = &engine_;
  FakeRemoteThread* const data = &dataManager_;
  const Case cases[] = {
      {iio, IIO_PARAM_IP_ADDRESS, 0, std::string("192.168.2.1"), "RCVR:INSTR:CONN:IPADDR?", "192.168.2.1\r\n"},
      {iio, IIO_PARAM_IP_ADDRESS, 0, {}, "RCVR:INSTR:CONN:IPADDR?", "\r\n"},
      {iio, IIO_PARAM_USB_NAME, 0, std::string("usb:1.2.5"), "RCVR:INSTR:CONN:USBNAME?", "usb:1.2.5\r\n"},
      {iio, IIO_PARAM_USB_NAME, 0, {}, "RCVR:INSTR:CONN:USBNAME?", "\r\n"},
      {iio, IIO_PARAM_MODEL, 0, int{INSTR_PLUTO}, "RCVR:INSTR:MODEL?", "Pluto\r\n"},
      {iio, IIO_PARAM_MODEL, 0, 99, "RCVR:INSTR:MODEL?", " \r\n"},
      {iio, IIO_PARAM_RCVR_CHANNEL, 0, 2, "RCVR:INSTR:RX:CHANNEL?", "2\r\n"},
      {iio, IIO_PARAM_RCVR_NUM_SAMPLES, 0, 65536, "RCVR:INSTR:RX:SAMPLES?", "65536\r\n"},
      {iio, IIO_PARAM_RCVR_GAIN_DB, 0, -3, "RCVR:INSTR:RX:GAIN?", "-3\r\n"},
      {iio, IIO_PARAM_RCVR_CENTER_FREQ, 0, 2.4e9, "RCVR:INSTR:RX:LOFREQ?", "2400000000.00\r\n"},
      {engine, ENGINE_PARAM_INPUT_TYPE, 0, 1, "RCVR:PROC:INPUT:TYPE?", "FILE\r\n"},
      {engine, ENGINE_PARAM_INPUT_TYPE, 0, 2, "RCVR:PROC:INPUT:TYPE?", "INSTR\r\n"},
      {engine, ENGINE_PARAM_INPUT_TYPE, 0, 3, "RCVR:PROC:INPUT:TYPE?", "UNKNOWN\r\n"},
      {data, DATAMGR_PARAM_IQ_FILE_NAME, 0, std::string("/data/Tone.iqbin"), "RCVR:PROC:INPUT:FILENAME?",
       "/data/Tone.iqbin\r\n"},
      {data, DATAMGR_PARAM_IQ_FILE_NAME, 0, {}, "RCVR:PROC:INPUT:FILENAME?", "\r\n"},
      {engine, ENGINE_PARAM_REPEAT_TYPE, 0, 1, "RCVR:PROC:REPEAT:TYPE?", "SINGLE\r\n"},
      {engine, ENGINE_PARAM_REPEAT_TYPE, 0, 4, "RCVR:PROC:REPEAT:TYPE?", "CONTINUOUS\r\n"},
      {engine, ENGINE_PARAM_REPEAT_TYPE, 0, 2, "RCVR:PROC:REPEAT:TYPE?", "OTHER\r\n"},
      {engine, ENGINE_PARAM_RCVR_TYPE, 0, 1, "RCVR:PROC:TYPE?", "SPECAN\r\n"},
      {engine, ENGINE_PARAM_RCVR_TYPE, 0, 4, "RCVR:PROC:TYPE?", "PSKQAM\r\n"},
      {engine, ENGINE_PARAM_RCVR_TYPE, 0, 11, "RCVR:PROC:TYPE?", "DVB\r\n"},
      {engine, ENGINE_PARAM_RCVR_TYPE, 0, 10, "RCVR:PROC:TYPE?", "UNKNOWN\r\n"},
      {engine, ENGINE_PARAM_PSK, 0, psk, "RCVR:PROC:PSKQAM:SYMBOLTYPE?", "16-QAM\r\n"},
      {engine, ENGINE_PARAM_PSK, 0, pskOther, "RCVR:PROC:PSKQAM:SYMBOLTYPE?", "None\r\n"},
      {engine, ENGINE_PARAM_PSK, 0, psk, "RCVR:PROC:PSKQAM:SYMBOLRATE?", "1234567.892\r\n"},
      {engine, ENGINE_PARAM_PSK, 0, psk, "RCVR:PROC:PSKQAM:FILTERTYPE?", "RRC\r\n"},
      {engine, ENGINE_PARAM_PSK, 0, pskOther, "RCVR:PROC:PSKQAM:FILTERTYPE?", "unknown\r\n"},
      {engine, ENGINE_PARAM_PSK, 0, psk, "RCVR:PROC:PSKQAM:FILTERPARAM?", "0.350000\r\n"},
      {engine, ENGINE_PARAM_PSK, 0, psk, "RCVR:PROC:PSKQAM:IQCORXN?", "ON\r\n"},
      {engine, ENGINE_PARAM_PSK, 0, pskOther, "RCVR:PROC:PSKQAM:IQCORXN?", "OFF\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvb, "RCVR:PROC:DVB:SUBSTD?", "DVB-RCS2\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvbOther, "RCVR:PROC:DVB:SUBSTD?", "DVB-S\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvbUnknown, "RCVR:PROC:DVB:SUBSTD?", "unknown\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvb, "RCVR:PROC:DVB:SYMBOLTYPE?", "32-APSK\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvbUnknown, "RCVR:PROC:DVB:SYMBOLTYPE?", "None\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvb, "RCVR:PROC:DVB:WAVEFORMID?", "8\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvb, "RCVR:PROC:DVB:SYMBOLRATE?", "25000000.000\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvb, "RCVR:PROC:DVB:USEEXACTSYMRATE?", "ON\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvbOther, "RCVR:PROC:DVB:USEEXACTSYMRATE?", "OFF\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvb, "RCVR:PROC:DVB:FILTERTYPE?", "RC\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvbOther, "RCVR:PROC:DVB:FILTERTYPE?", "NONE\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvb, "RCVR:PROC:DVB:FILTERPARAM?", "0.20\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvbOther, "RCVR:PROC:DVB:FILTERPARAM?", "0.25\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvbThree, "RCVR:PROC:DVB:FILTERPARAM?", "0.35\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvbUnknown, "RCVR:PROC:DVB:FILTERPARAM?", "unknown\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvb, "RCVR:PROC:DVB:IQCORXN?", "ON\r\n"},
      {engine, ENGINE_PARAM_DVB, 0, dvbOther, "RCVR:PROC:DVB:IQCORXN?", "OFF\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 1, MakeSnapshot(MakeBlock(3)), "RCVR:PROC:DATA:ACQ:SAMPLERATE?",
       "10000000.0\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 1, MakeSnapshot(MakeBlock(3)), "RCVR:PROC:DATA:ACQ:CENTERFREQ?",
       "2400000000.0\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 1, MakeSnapshot(MakeBlock(3)), "RCVR:PROC:DATA:ACQ:NUMSAMPLES?", "3\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 1, CJSnapshot<CJCArrayTD>{}, "RCVR:PROC:DATA:ACQ:SAMPLERATE?", "0.0\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 1, {}, "RCVR:PROC:DATA:ACQ:CENTERFREQ?", "0.0\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 2, MakeSpectrum(), "RCVR:PROC:DATA:SPECTRUM:STARTFREQ?", "-5000000.0\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 2, MakeSpectrum(), "RCVR:PROC:DATA:SPECTRUM:DELTAFREQ?", "2500000.0\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 2, MakeSpectrum(), "RCVR:PROC:DATA:SPECTRUM:NUMFREQS?", "4\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 2, MakeSpectrum(), "RCVR:PROC:DATA:SPECTRUM:RBW?", "1250.5\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 2, CJSnapshot<CJFArrayFD>{}, "RCVR:PROC:DATA:SPECTRUM:RBW?", "0.0\r\n"},
      {engine, ENGINE_PARAM_CURRENT_DATA, 2, {}, "RCVR:PROC:DATA:SPECTRUM:NUMFREQS?", "0\r\n"},
      {engine, ENGINE_PARAM_RESULTS, 0, resultsSnapshot, "RCVR:PROC:MEAS:SPECTRUM?", spectrumText + "\r\n"},
      {engine, ENGINE_PARAM_RESULTS, 0, resultsSnapshot, "RCVR:PROC:MEAS:PSKQAM?", pskText + "\r\n"},
      {engine, ENGINE_PARAM_RESULTS, 0, resultsSnapshot, "RCVR:PROC:MEAS:DVB?", pskText + "\r\n"},
      {engine, ENGINE_PARAM_RESULTS, 0, MakeSnapshot(CJMeasResultsSet()), "RCVR:PROC:MEAS:PSKQAM?", "\r\n"},
      {engine, ENGINE_PARAM_RESULTS, 0, MakeSnapshot(CJMeasResultsSet()), "RCVR:PROC:MEAS:SPECTRUM?", "\r\n"},
  };
  for (const Case& c : cases) {
    ResetAll();
    c.thread->Put(c.paramId, c.value, c.index);
    EXPECT_EQ(Parse(c.command + "\r\n"), c.reply) << c.command;
    const std::vector<FakeRemoteThread::Request> requests = c.thread->Requests();
    ASSERT_EQ(requests.size(), 1u) << c.command;
    EXPECT_EQ(requests[0].message, MSG_GET_PARAM) << c.command;
    EXPECT_EQ(requests[0].paramId, c.paramId) << c.command;
    EXPECT_EQ(requests[0].index, c.index) << c.command;
  }
  EXPECT_EQ(ErrorMessages(), std::vector<std::string>{});
}

TEST_F(CommandSet, SetFormsSendTheirIdsAndValues) {
  struct Case {
    std::string command;
    FakeRemoteThread* thread;
    std::vector<FakeRemoteThread::Request> sets;
  };
  FakeRemoteThread* const iio = &iioManager_;
  FakeRemoteThread* const engine = &engine_;
  const Case cases[] = {
      {"RCVR:INSTR:CONN:IPADDR 10.0.0.7", iio,
       {{MSG_SET_PARAM, IIO_PARAM_IP_ADDRESS, 0, std::string("10.0.0.7")},
        {MSG_SET_PARAM, IIO_PARAM_CONNECTION_TYPE, 0, 1}}},
      {"RCVR:INSTR:CONN:USBAUTO", iio, {{MSG_SET_PARAM, IIO_PARAM_CONNECTION_TYPE, 0, 4}}},
      {"RCVR:INSTR:MODEL pluto", iio, {{MSG_SET_PARAM, IIO_PARAM_MODEL, 0, 3}}},
      {"RCVR:INSTR:MODEL AD9081", iio, {{MSG_SET_PARAM, IIO_PARAM_MODEL, 0, 9}}},
      {"RCVR:INSTR:MODEL AD9082", iio, {{MSG_SET_PARAM, IIO_PARAM_MODEL, 0, 14}}},
      {"RCVR:INSTR:MODEL  ADRV9009 ", iio, {{MSG_SET_PARAM, IIO_PARAM_MODEL, 0, 5}}},
      {"RCVR:INSTR:MODEL FMCOMMS3", iio, {{MSG_SET_PARAM, IIO_PARAM_MODEL, 0, 12}}},
      {"RCVR:INSTR:RX:CHANNEL 1", iio, {{MSG_SET_PARAM, IIO_PARAM_RCVR_CHANNEL, 0, 1}}},
      {"RCVR:INSTR:RX:SAMPLES 4096", iio, {{MSG_SET_PARAM, IIO_PARAM_RCVR_NUM_SAMPLES, 0, 4096}}},
      {"RCVR:INSTR:RX:GAIN 20", iio, {{MSG_SET_PARAM, IIO_PARAM_RCVR_GAIN_DB, 0, 20}}},
      {"RCVR:INSTR:RX:LOFREQ 2.4e9", iio, {{MSG_SET_PARAM, IIO_PARAM_RCVR_CENTER_FREQ, 0, 2.4e9}}},
      {"RCVR:PROC:INPUT:TYPE INSTR", engine, {{MSG_SET_PARAM_NO_WAIT, ENGINE_PARAM_INPUT_TYPE, 0, 2}}},
      {"RCVR:PROC:INPUT:TYPE file", engine, {{MSG_SET_PARAM_NO_WAIT, ENGINE_PARAM_INPUT_TYPE, 0, 1}}},
      {"RCVR:PROC:REPEAT:TYPE CONTINUOUS", engine, {{MSG_SET_PARAM, ENGINE_PARAM_REPEAT_TYPE, 0, 4}}},
      {"RCVR:PROC:REPEAT:TYPE SINGLE", engine, {{MSG_SET_PARAM, ENGINE_PARAM_REPEAT_TYPE, 0, 1}}},
      {"RCVR:PROC:TYPE SPECAN", engine, {{MSG_SET_PARAM_NO_WAIT, ENGINE_PARAM_RCVR_TYPE, 0, 1}}},
      {"RCVR:PROC:TYPE PSKQAM", engine, {{MSG_SET_PARAM_NO_WAIT, ENGINE_PARAM_RCVR_TYPE, 0, 4}}},
      {"RCVR:PROC:START", engine, {{MSG_ENGINE_START, 0, 0, {}}}},
      {"RCVR:PROC:STOP", engine, {{MSG_ENGINE_STOP, 0, 0, {}}}},
  };
  for (const Case& c : cases) {
    ResetAll();
    EXPECT_EQ(Parse(c.command + "\r\n"), "") << c.command;
    const std::vector<FakeRemoteThread::Request> sets = Sets(*c.thread);
    ASSERT_EQ(sets.size(), c.sets.size()) << c.command;
    for (std::size_t i = 0; i < sets.size(); ++i) {
      EXPECT_EQ(sets[i].message, c.sets[i].message) << c.command;
      EXPECT_EQ(sets[i].paramId, c.sets[i].paramId) << c.command;
      EXPECT_EQ(sets[i].index, c.sets[i].index) << c.command;
      EXPECT_TRUE(sets[i].value == c.sets[i].value) << c.command;
    }
  }
  EXPECT_EQ(ErrorMessages(), std::vector<std::string>{});
  // The selections go to the engine only; the engine reports them to the main window.
  EXPECT_EQ(mainWindow_.Count(WM_SET_INPUT_TYPE, 2), 0u);
  EXPECT_EQ(mainWindow_.Count(WM_SET_INPUT_TYPE, 1), 0u);
  EXPECT_EQ(mainWindow_.Count(WM_SET_RCVR_TYPE, 1), 0u);
  EXPECT_EQ(mainWindow_.Count(WM_SET_RCVR_TYPE, 4), 0u);
}

TEST_F(CommandSet, BasebandConfigurationNamesRoundTrip) {
  const std::pair<const char*, int> names[] = {
      {"AD936X_2MSPS", 1},          {"AD936X_5MSPS", 2},          {"AD936X_8MSPS", 3},
      {"AD936X_10MSPS", 4},         {"AD936X_12MSPS", 5},         {"AD936X_20MSPS", 6},
      {"AD936X_24MSPS", 7},         {"AD936X_25MSPS", 8},         {"AD936X_30MSPS", 9},
      {"AD936X_40MSPS", 10},        {"AD936X_LTE10_15P36MSPS", 11}, {"AD936X_LTE20_30P72MSPS", 12},
      {"AD936X_GSM_1P625MSPS", 13}, {"AD936X_GSM_3P25MSPS", 14},  {"AD936X_GSM_6P5MSPS", 15},
      {"AD936X_WLAN_20MSPS", 16},   {"AD936X_14MSPS", 18},        {"AD936X_28MSPS", 19},
      {"AD936X_50MSPS", 22},        {"ADRV9009_BOOT_ZCU102", 200}, {"ADRV9009_BOOT_ZC706", 201},
      {"AD9081_250MSPS", 400},      {"AD9082_1P5GSPS", 401},      {"AD9082_1P47456GSPS", 402},
  };
  for (const auto& [name, code] : names) {
    iioManager_.Put(IIO_PARAM_RATE_CODE, 0);
    EXPECT_EQ(Parse(std::string("RCVR:INSTR:BBCONFIG ") + name + "\r\nRCVR:INSTR:BBCONFIG?\r\n"),
              std::string(name) + "\r\n");
    EXPECT_EQ(iioManager_.Stored<int>(IIO_PARAM_RATE_CODE), code) << name;
  }
  EXPECT_EQ(ParseErrorCount(), 0u);

  // Every state answers: the default's code 0, a user filter file's 17 and the boards' own codes have
  // no name a client could set, and none of them is an error.
  for (const int code : {0, 17, 20, 100, 403}) {
    iioManager_.Put(IIO_PARAM_RATE_CODE, code);
    EXPECT_EQ(Parse("RCVR:INSTR:BBCONFIG?\r\nRCVR:REMOTE:VER?\r\n"), "UNKNOWN\r\n0.1\r\n") << code;
  }
  EXPECT_EQ(ParseErrorCount(), 0u);
  EXPECT_EQ(Parse("RCVR:INSTR:BBCONFIG AD936X_3MSPS\r\n"), "");
  EXPECT_EQ(ParseErrorCount(), 1u);
  EXPECT_EQ(Parse("RCVR:INSTR:BBCONFIG UNKNOWN\r\n"), "") << "the answer for no name is no name to set";
  EXPECT_EQ(ParseErrorCount(), 2u);
  EXPECT_EQ(iioManager_.Stored<int>(IIO_PARAM_RATE_CODE), 403);
}

TEST_F(CommandSet, PskQamSetsEditTheRecordOneCommandAtATime) {
  CJPSKRcvrMgrSettings psk;
  psk.adaptiveEqOn = true;
  engine_.Put(ENGINE_PARAM_PSK, psk);
  EXPECT_EQ(Parse("RCVR:PROC:PSKQAM:SYMBOLRATE 1000000\r\nRCVR:PROC:PSKQAM:FILTERTYPE RRC\r\n"), "");
  std::vector<FakeRemoteThread::Request> requests = engine_.Requests();
  ASSERT_EQ(requests.size(), 4u) << "get and set twice";
  EXPECT_EQ(requests[0].message, MSG_GET_PARAM);
  EXPECT_EQ(requests[1].message, MSG_SET_PARAM);
  EXPECT_EQ(requests[2].message, MSG_GET_PARAM);
  EXPECT_EQ(requests[3].message, MSG_SET_PARAM);
  psk = engine_.Stored<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK);
  EXPECT_EQ(psk.symbolRateSps, 1e6);
  EXPECT_EQ(psk.receiveFilterType, 2) << "RRC does not begin with RC";
  EXPECT_TRUE(psk.adaptiveEqOn) << "fields no command names stay";

  const std::pair<std::string, int> symbolTypes[] = {
      {"16-QAM", SYMBOL_16QAM}, {"qpsk", SYMBOL_QPSK}, {"Pi/2-BPSK", SYMBOL_BPSK}, {"OQPSK", SYMBOL_OQPSK},
      {"8-PSK", SYMBOL_8PSK},   {"D8-PSK", SYMBOL_D8PSK},
      {"8-PSK rotated", SYMBOL_8PSK}};  // the word ends at the space; the rest, no command, is logged
  for (const auto& [word, code] : symbolTypes) {
    EXPECT_EQ(Parse("RCVR:PROC:PSKQAM:SYMBOLTYPE " + word + "\r\n"), "");
    EXPECT_EQ(engine_.Stored<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK).symbolType, code) << word;
  }
  Parse("RCVR:PROC:PSKQAM:FILTERTYPE rc\r\nRCVR:PROC:PSKQAM:FILTERPARAM 0.22\r\nRCVR:PROC:PSKQAM:IQCORXN ON\r\n");
  psk = engine_.Stored<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK);
  EXPECT_EQ(psk.receiveFilterType, 1);
  EXPECT_EQ(psk.receiveFilterParameter, 0.22F);
  EXPECT_TRUE(psk.iqOffsetCorrectionOn && psk.iqImbalanceCorrectionOn);
  Parse("RCVR:PROC:PSKQAM:IQCORXN OFF\r\nRCVR:PROC:PSKQAM:FILTERTYPE NONE\r\n");
  psk = engine_.Stored<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK);
  EXPECT_FALSE(psk.iqOffsetCorrectionOn || psk.iqImbalanceCorrectionOn);
  EXPECT_EQ(psk.receiveFilterType, 0);
  EXPECT_EQ(ParseErrorCount(), 1u);

  // Words that name nothing and unreadable numbers are parse errors; nothing is written, and the next
  // line runs.
  const char* const refused[] = {
      "RCVR:PROC:PSKQAM:SYMBOLTYPE QAM16",
      "RCVR:PROC:PSKQAM:SYMBOLTYPE 12",
      "RCVR:PROC:PSKQAM:SYMBOLRATE fast",
      "RCVR:PROC:PSKQAM:FILTERPARAM x",
      "RCVR:PROC:PSKQAM:FILTERTYPE GAUSS",
      "RCVR:PROC:PSKQAM:IQCORXN 1",
      "RCVR:PROC:PSKQAM:EQUALIZER ON",
  };
  const CJPSKRcvrMgrSettings before = engine_.Stored<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK);
  std::size_t expectedErrors = ParseErrorCount();
  for (const char* command : refused) {
    EXPECT_EQ(Parse(std::string(command) + "\r\nRCVR:REMOTE:VER?\r\n"), "0.1\r\n") << command;
    EXPECT_EQ(ParseErrorCount(), ++expectedErrors) << command;
  }
  EXPECT_TRUE(engine_.Stored<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK) == before);
}

TEST_F(CommandSet, DvbSetsEditOnlyTheDvbRecord) {
  CJPSKRcvrMgrSettings psk;
  psk.symbolRateSps = 5e5;
  engine_.Put(ENGINE_PARAM_PSK, psk);
  engine_.Put(ENGINE_PARAM_DVB, CJDvbRcvrMgrSettings());
  EXPECT_EQ(Parse("RCVR:PROC:DVB:FILTERPARAM 0.25\r\nRCVR:PROC:DVB:FILTERPARAM?\r\n"), "0.25\r\n");
  EXPECT_EQ(engine_.Stored<CJDvbRcvrMgrSettings>(ENGINE_PARAM_DVB).receiveFilterParameter, 2);
  struct RollOffCase {
    const char* typed;
    int code;  // 0: a parse error, the record unwritten
  };
  const RollOffCase rollOffs[] = {{"0.2", 1}, {"0.259", 2}, {"0.35", 3}, {"0.341", 3}, {"0.261", 0},
                                  {"0.3", 0}, {"0.05", 0},  {"x", 0}};
  std::size_t parseErrors = 0;
  for (const RollOffCase& c : rollOffs) {
    engine_.Put(ENGINE_PARAM_DVB, CJDvbRcvrMgrSettings());
    Parse(std::string("RCVR:PROC:DVB:FILTERPARAM ") + c.typed + "\r\n");
    parseErrors += c.code == 0 ? 1 : 0;
    EXPECT_EQ(ParseErrorCount(), parseErrors) << c.typed;
    EXPECT_EQ(engine_.Stored<CJDvbRcvrMgrSettings>(ENGINE_PARAM_DVB).receiveFilterParameter, c.code == 0 ? 2 : c.code)
        << c.typed;
  }

  engine_.Put(ENGINE_PARAM_DVB, CJDvbRcvrMgrSettings());
  Parse("RCVR:PROC:DVB:SUBSTD DVB-RCS2\r\nRCVR:PROC:DVB:USEEXACTSYMRATE ON\r\nRCVR:PROC:DVB:IQCORXN ON\r\n"
        "RCVR:PROC:DVB:WAVEFORMID 11\r\nRCVR:PROC:DVB:SYMBOLTYPE 16-APSK\r\nRCVR:PROC:DVB:SYMBOLRATE 2e6\r\n"
        "RCVR:PROC:DVB:FILTERTYPE RRC\r\n");
  CJDvbRcvrMgrSettings dvb = engine_.Stored<CJDvbRcvrMgrSettings>(ENGINE_PARAM_DVB);
  EXPECT_EQ(dvb.standard, 2);
  EXPECT_TRUE(dvb.useExactSymbolRate);
  EXPECT_TRUE(dvb.zifCorrectionOn);
  EXPECT_EQ(dvb.waveformId, 11);
  EXPECT_EQ(dvb.symbolType, SYMBOL_16APSK);
  EXPECT_EQ(dvb.symbolRateSps, 2e6);
  EXPECT_EQ(dvb.receiveFilterType, 2);
  EXPECT_TRUE(engine_.Stored<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK) == psk) << "the PSK/QAM record is untouched";
  Parse("RCVR:PROC:DVB:SUBSTD DVB-S2\r\nRCVR:PROC:DVB:WAVEFORMID abc\r\nRCVR:PROC:DVB:USEEXACTSYMRATE OFF\r\n");
  dvb = engine_.Stored<CJDvbRcvrMgrSettings>(ENGINE_PARAM_DVB);
  EXPECT_EQ(dvb.standard, 1) << "DVB-S2 begins with DVB-S";
  EXPECT_EQ(dvb.waveformId, 11) << "an unreadable id is ignored";
  EXPECT_FALSE(dvb.useExactSymbolRate) << "the block goes on after it";
  EXPECT_EQ(ParseErrorCount(), parseErrors);

  engine_.Put(ENGINE_PARAM_DVB, {});
  EXPECT_EQ(Parse("RCVR:PROC:DVB:SUBSTD?\r\nRCVR:REMOTE:VER?\r\n"), "Error\r\n0.1\r\n");
  EXPECT_EQ(ErrorMessages().back(), "Error while trying to get the DVB receiver settings.");
}

TEST_F(CommandSet, WithoutAPskRecordTheClientGetsErrorAndTheLogSaysWhy) {
  engine_.Put(ENGINE_PARAM_PSK, {});
  EXPECT_EQ(Parse("RCVR:PROC:PSKQAM:SYMBOLTYPE?\r\nRCVR:REMOTE:VER?\r\n"), "Error\r\n0.1\r\n");
  EXPECT_EQ(Parse("RCVR:PROC:PSKQAM:SYMBOLRATE 1e6\r\n"), "Error\r\n");
  EXPECT_EQ(ErrorMessages(), (std::vector<std::string>{"Error while trying to get the PSK receiver settings.",
                                                        "Error while trying to get the PSK receiver settings."}));
  EXPECT_EQ(presenter_->Errors()[0].GetCallStack(), "CWKroTCPParser::ParseMessage\n");
}

// A client polls for results from its start on: results that the engine has not published yet (no
// set, or an empty one) are the empty line of no results, the rest of the block runs, and nothing is
// logged.
TEST_F(CommandSet, ResultsNotThereYetAreTheEmptyLineAndNothingIsLogged) {
  engine_.Put(ENGINE_PARAM_RESULTS, {});
  EXPECT_EQ(Parse("RCVR:PROC:MEAS:SPECTRUM?\r\nRCVR:REMOTE:VER?\r\n"), "\r\n0.1\r\n");
  engine_.Put(ENGINE_PARAM_RESULTS, CJSnapshot<CJMeasResultsSet>{});
  EXPECT_EQ(Parse("RCVR:PROC:MEAS:PSKQAM?\r\nRCVR:PROC:MEAS:DVB?\r\nRCVR:PROC:MEAS:SPECTRUM?\r\n"), "\r\n\r\n\r\n");
  EXPECT_EQ(ErrorMessages(), std::vector<std::string>{});
  EXPECT_EQ(Parse("RCVR:PROC:MEAS:FOO?\r\n"), "") << "an unknown query stays a parse error";
  EXPECT_EQ(ParseErrorCount(), 1U);
}

TEST_F(CommandSet, UnreadableNumbersAreIgnoredWhereTheCommandAllowsIt) {
  iioManager_.Put(IIO_PARAM_RCVR_GAIN_DB, 10);
  EXPECT_EQ(Parse("RCVR:INSTR:RX:GAIN abc\r\nRCVR:INSTR:RX:GAIN?\r\n"), "10\r\n");
  EXPECT_EQ(Parse("RCVR:INSTR:RX:GAIN\r\nRCVR:INSTR:RX:SAMPLES -\r\nRCVR:INSTR:RX:CHANNEL x\r\n"
                  "RCVR:INSTR:RX:LOFREQ +\r\nRCVR:INSTR:RX:GAIN?\r\n"),
            "10\r\n")
      << "words that hold no number";
  EXPECT_EQ(Sets(iioManager_).size(), 0u);
  EXPECT_EQ(ErrorMessages(), std::vector<std::string>{});
}

// A number argument is read whole, whatever its command: a form that is one number (an exponent form
// too, for an integer when its value is whole) gives that number, and any other form is refused at the
// argument with the reason and writes nothing. No form is read as its start.
TEST_F(CommandSet, NumberArgumentsAreReadWholeOrRefusedWithTheReason) {
  static constexpr double kUntouched = 7.0;
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Reading {
    std::optional<double> value;  // none: refused with reason
    std::string_view reason;
  };
  const auto taken = [](double value) { return Reading{value, {}}; };
  const auto refused = [](std::string_view reason) { return Reading{std::nullopt, reason}; };
  const Reading notOne = refused(CJRemoteNumberReader::kNotOneNumberMessage);
  const Reading notWhole = refused(CJRemoteNumberReader::kNotWholeMessage);
  const Reading outOfRange = refused(CJRemoteNumberReader::kOutOfRangeMessage);
  struct Form {
    std::string typed;
    Reading asInteger;
    Reading asReal;
  };
  const Form forms[] = {
      {"1e+06", taken(1e6), taken(1e6)},
      {"1E6", taken(1e6), taken(1e6)},
      {"100,000", notOne, notOne},
      {"0X186A0", notOne, notOne},
      {"12abc", notOne, notOne},
      {"20dB", notOne, notOne},
      {"1e308", notWhole, taken(1e308)},
      {"nan", notWhole, taken(kNaN)},
      {"2.5", notWhole, taken(2.5)},
      {"99999999999", notWhole, taken(99999999999.0)},
      {"1e999", outOfRange, outOfRange},
      {"+42", taken(42.0), taken(42.0)},
  };
  const NumberArgument arguments[] = {
      {"RCVR:INSTR:RX:SAMPLES", true, [this] { iioManager_.Put(IIO_PARAM_RCVR_NUM_SAMPLES, 7); },
       [this] { return double(iioManager_.Stored<int>(IIO_PARAM_RCVR_NUM_SAMPLES)); }},
      {"RCVR:INSTR:RX:LOFREQ", false, [this] { iioManager_.Put(IIO_PARAM_RCVR_CENTER_FREQ, kUntouched); },
       [this] { return iioManager_.Stored<double>(IIO_PARAM_RCVR_CENTER_FREQ); }},
      SymbolRateArgument<CJPSKRcvrMgrSettings>("RCVR:PROC:PSKQAM:SYMBOLRATE", engine_, ENGINE_PARAM_PSK, kUntouched),
      SymbolRateArgument<CJDvbRcvrMgrSettings>("RCVR:PROC:DVB:SYMBOLRATE", engine_, ENGINE_PARAM_DVB, kUntouched),
  };
  for (const NumberArgument& argument : arguments) {
    for (const Form& form : forms) {
      const Reading& expected = argument.integer ? form.asInteger : form.asReal;
      const std::string line = argument.command + " " + form.typed;
      argument.reset();
      const std::size_t errorsBefore = presenter_->Errors().size();
      EXPECT_EQ(Parse(line + "\r\nRCVR:REMOTE:VER?\r\n"), "0.1\r\n") << line;
      const std::vector<std::string> messages = ErrorMessages();
      if (expected.value) {
        const double stored = argument.stored();
        EXPECT_TRUE(std::isnan(*expected.value) ? std::isnan(stored) : stored == *expected.value) << line << ": " << stored;
        EXPECT_EQ(messages.size(), errorsBefore) << line;
      } else {
        EXPECT_EQ(argument.stored(), kUntouched) << line << ": nothing written";
        ASSERT_EQ(messages.size(), errorsBefore + 1) << line;
        EXPECT_EQ(messages.back(), "Error parsing TCP command: \r\n\"" + line + "\\r\\n\"\r\nError at location " +
                                       std::to_string(argument.command.size() + 1) + ": " + form.typed +
                                       "\\r\\n\r\n" + std::string(expected.reason))
            << line;
      }
    }
  }
}

// A reply is never cut, however long its number: each reads back as the value it answers for.
TEST_F(CommandSet, EveryQueryIsAnsweredWholeHoweverLongItsNumber) {
  CJPSKRcvrMgrSettings psk;
  psk.symbolRateSps = 1e300;
  psk.receiveFilterParameter = std::numeric_limits<float>::max();
  auto block = MakeBlock(1);
  block->SetSampleRate(1e300);
  block->SetCenterFreq(-0.0);
  auto spectrum = std::make_unique<CJFArrayFD>();
  const float values[] = {1.0F};
  spectrum->Set(values, 1, -1e300, 1e300);
  struct Case {
    FakeRemoteThread* thread;
    int paramId;
    int index;
    Value value;
    std::string command;
    double answered;
    int decimals;
  };
  const CJSnapshot<CJCArrayTD> blockSnapshot = MakeSnapshot(std::move(block));
  const Case cases[] = {
      {&iioManager_, IIO_PARAM_RCVR_CENTER_FREQ, 0, 1e308, "RCVR:INSTR:RX:LOFREQ?", 1e308, 2},
      {&engine_, ENGINE_PARAM_PSK, 0, psk, "RCVR:PROC:PSKQAM:SYMBOLRATE?", 1e300, 3},
      {&engine_, ENGINE_PARAM_PSK, 0, psk, "RCVR:PROC:PSKQAM:FILTERPARAM?", std::numeric_limits<float>::max(), 6},
      {&engine_, ENGINE_PARAM_CURRENT_DATA, 1, blockSnapshot, "RCVR:PROC:DATA:ACQ:SAMPLERATE?", 1e300, 1},
      {&engine_, ENGINE_PARAM_CURRENT_DATA, 1, blockSnapshot, "RCVR:PROC:DATA:ACQ:CENTERFREQ?", 0.0, 1},
      {&engine_, ENGINE_PARAM_CURRENT_DATA, 2, MakeSnapshot(std::move(spectrum)), "RCVR:PROC:DATA:SPECTRUM:STARTFREQ?",
       -1e300, 1},
  };
  for (const Case& c : cases) {
    ResetAll();
    c.thread->Put(c.paramId, c.value, c.index);
    const std::string reply = Parse(c.command + "\r\n");
    ASSERT_TRUE(reply.ends_with("\r\n")) << c.command;
    const std::string number = reply.substr(0, reply.size() - 2);
    EXPECT_EQ(std::strtod(number.c_str(), nullptr), c.answered) << c.command << ": " << number;
    EXPECT_EQ(number.size() - number.find('.') - 1, std::size_t(c.decimals)) << c.command << ": " << number;
    if (c.answered == 0.0) {
      EXPECT_NE(number.front(), '-') << c.command << ": a zero has no sign";
    }
  }
  EXPECT_EQ(ErrorMessages(), std::vector<std::string>{});
}

// The program runs in the user's locale, whose decimal comma must neither cut "2.4e9" to 2 nor answer
// with a comma.
TEST_F(CommandSet, NumbersAreReadAndAnsweredAlikeInEveryLocale) {
  const ScopedLocale german("de_DE.UTF-8");
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  CJPSKRcvrMgrSettings psk;
  engine_.Put(ENGINE_PARAM_PSK, psk);
  EXPECT_EQ(Parse("RCVR:INSTR:RX:LOFREQ 2.4e9\r\nRCVR:PROC:PSKQAM:SYMBOLRATE 2.5e6\r\n"
                  "RCVR:PROC:PSKQAM:FILTERPARAM 0.25\r\n"),
            "");
  EXPECT_EQ(iioManager_.Stored<double>(IIO_PARAM_RCVR_CENTER_FREQ), 2.4e9);
  EXPECT_EQ(Parse("RCVR:INSTR:RX:LOFREQ?\r\nRCVR:PROC:PSKQAM:SYMBOLRATE?\r\nRCVR:PROC:PSKQAM:FILTERPARAM?\r\n"),
            "2400000000.00\r\n2500000.000\r\n0.250000\r\n");
  EXPECT_EQ(ErrorMessages(), std::vector<std::string>{});
}

TEST_F(CommandSet, NamesFromTheNetworkArriveAsTyped) {
  const std::string fileName = (folder_.Path() / "Mixed Case" / "Tone.iqbin").string();
  EXPECT_EQ(Parse("rcvr:proc:input:filename   " + fileName + "  \r\nRCVR:PROC:INPUT:FILENAME?\r\n"),
            fileName + "\r\n");
  EXPECT_EQ(dataManager_.Stored<std::string>(DATAMGR_PARAM_IQ_FILE_NAME), fileName);
  EXPECT_EQ(Parse("RCVR:INSTR:CONN:USBNAME usb:1.2.5\r\n"), "");
  EXPECT_EQ(iioManager_.Stored<std::string>(IIO_PARAM_USB_NAME), "usb:1.2.5");
  EXPECT_EQ(iioManager_.Stored<int>(IIO_PARAM_CONNECTION_TYPE), CONNECT_IIO_USB_URI);

  ResetAll();
  for (const char* name : {"ip:10.0.0.1", "serial:/dev/ttyS0,115200", "xml:/etc/passwd", "USB:1.2.5"}) {
    EXPECT_EQ(Parse(std::string("RCVR:INSTR:CONN:USBNAME ") + name + "\r\nRCVR:REMOTE:VER?\r\n"), "0.1\r\n")
        << name;
  }
  EXPECT_TRUE(Sets(iioManager_).empty());
  EXPECT_EQ(ErrorMessages(), std::vector<std::string>(4, "Invalid USB name: it must begin with \"usb:\"."));

  // A name cut at the token length would be another name.
  EXPECT_EQ(Parse("RCVR:PROC:INPUT:FILENAME /" + std::string(259, 'f') + "\r\n"), "");
  EXPECT_EQ(Parse("RCVR:INSTR:CONN:IPADDR " + std::string(300, '1') + "\r\n"), "");
  EXPECT_EQ(ParseErrorCount(), 2u);
  EXPECT_TRUE(Sets(dataManager_).empty());
  EXPECT_TRUE(Sets(iioManager_).empty());
  EXPECT_EQ(Parse("RCVR:PROC:INPUT:FILENAME /" + std::string(258, 'f') + "\r\n"), "");
  EXPECT_EQ(dataManager_.Stored<std::string>(DATAMGR_PARAM_IQ_FILE_NAME), "/" + std::string(258, 'f'));

  EXPECT_EQ(Parse("RCVR:PROC:INPUT:FILENAME  \r\nRCVR:INSTR:CONN:IPADDR\r\n"), "");
  EXPECT_EQ(Sets(iioManager_).size(), 0u) << "an empty name does nothing";
}

TEST_F(CommandSet, ATypeChangeIsSeenByTheNextQueryOfItsBlock) {
  engine_.Put(ENGINE_PARAM_RCVR_TYPE, 4);
  EXPECT_EQ(Parse("RCVR:PROC:TYPE DVB\r\nRCVR:PROC:TYPE?\r\n"), "DVB\r\n");
  EXPECT_EQ(mainWindow_.Count(WM_SET_RCVR_TYPE, 11), 0u) << "the engine reports it, not remote control";
  EXPECT_EQ(Parse("RCVR:PROC:TYPE FSK\r\n"), "");
  EXPECT_EQ(ParseErrorCount(), 1u);
}

TEST_F(CommandSet, BinaryRepliesAreTheValuesOwnBytes) {
  const CJSnapshot<CJCArrayTD> block = MakeSnapshot(MakeBlock(1024));
  engine_.Put(ENGINE_PARAM_CURRENT_DATA, block, 1);
  const std::string sent = Parse("RCVR:PROC:DATA:ACQ:BINARY?\r\n");
  ASSERT_EQ(sent.size(), 8192u);
  EXPECT_EQ(std::memcmp(sent.data(), block->GetData(), sent.size()), 0);
  float second[2] = {};
  std::memcpy(second, sent.data() + 8, sizeof second);
  EXPECT_EQ(second[0], 0.25F);
  EXPECT_EQ(second[1], -0.5F);

  const CJSnapshot<CJFArrayFD> spectrum = MakeSpectrum();
  engine_.Put(ENGINE_PARAM_CURRENT_DATA, spectrum, 2);
  const std::string values = Parse("RCVR:PROC:DATA:SPECTRUM:BINARY?\r\n");
  ASSERT_EQ(values.size(), 16u);
  EXPECT_EQ(std::memcmp(values.data(), spectrum->GetData(), 16), 0);

  for (const Value& none : {Value{}, Value{CJSnapshot<CJCArrayTD>{}}, Value{MakeSnapshot(MakeBlock(0))}}) {
    engine_.Put(ENGINE_PARAM_CURRENT_DATA, none, 1);
    EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:BINARY?\r\nRCVR:PROC:DATA:ACQ:NUMSAMPLES?\r\n"), "0\r\n");
  }
  engine_.Put(ENGINE_PARAM_CURRENT_DATA, {}, 2);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:SPECTRUM:BINARY?\r\nRCVR:PROC:DATA:SPECTRUM:FOO?\r\n"), "");
  EXPECT_EQ(ParseErrorCount(), 1u);
}

// A client reads as many values as the count just before told it, though the engine has published
// another block or spectrum (or none) in between; any other query, a count polled again among them,
// reads afresh, and so does the next client.
TEST_F(CommandSet, ABinaryReplyRightAfterACountSendsWhatWasCounted) {
  const auto putBlock = [this](int samples) {
    engine_.Put(ENGINE_PARAM_CURRENT_DATA, MakeSnapshot(MakeBlock(samples)), 1);
  };
  putBlock(3);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:NUMSAMPLES?\r\n"), "3\r\n");
  putBlock(5);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:BINARY?\r\n").size(), 24u) << "the block counted";
  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:BINARY?\r\n").size(), 40u) << "the current block once the pair is done";

  engine_.Put(ENGINE_PARAM_CURRENT_DATA, CJSnapshot<CJCArrayTD>{}, 1);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:NUMSAMPLES?\r\n"), "0\r\n");
  putBlock(3);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:NUMSAMPLES?\r\n"), "3\r\n") << "a count polled again";
  putBlock(5);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:BINARY?\r\nRCVR:REMOTE:VER?\r\nRCVR:PROC:DATA:ACQ:BINARY?\r\n").size(),
            24u + 5u + 40u)
      << "a count pairs with the command right after it alone";

  engine_.Put(ENGINE_PARAM_CURRENT_DATA, CJSnapshot<CJCArrayTD>{}, 1);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:NUMSAMPLES?\r\n"), "0\r\n");
  putBlock(5);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:BINARY?\r\n"), "") << "nothing counted, nothing sent";

  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:NUMSAMPLES?\r\n"), "5\r\n");
  putBlock(3);
  parser_.ForgetClient();
  EXPECT_EQ(Parse("RCVR:PROC:DATA:ACQ:BINARY?\r\n").size(), 24u) << "a new client reads the current block";

  engine_.Put(ENGINE_PARAM_CURRENT_DATA, MakeSpectrum(), 2);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:SPECTRUM:NUMFREQS?\r\n"), "4\r\n");
  engine_.Put(ENGINE_PARAM_CURRENT_DATA, CJSnapshot<CJFArrayFD>{}, 2);
  EXPECT_EQ(Parse("RCVR:PROC:DATA:SPECTRUM:BINARY?\r\n").size(), 16u) << "the spectrum counted";
  EXPECT_EQ(Parse("RCVR:PROC:DATA:SPECTRUM:BINARY?\r\n"), "");
  EXPECT_EQ(ParseErrorCount(), 0u);
}

TEST_F(CommandSet, ALargeBinaryReplyReachesASlowClientComplete) {
  constexpr int kSamples = 1 << 20;  // 8 MiB
  const CJSnapshot<CJCArrayTD> block = MakeSnapshot(MakeBlock(kSamples));
  engine_.Put(ENGINE_PARAM_CURRENT_DATA, block, 1);
  const std::uint16_t port = ProbeFreePort();
  CWTCPServerSocket listener;
  listener.Create(port);
  TestClient client(port);
  std::unique_ptr<CWTCPServerSocket> server = listener.AcceptConnection(kRemoteWaitLimit, nullptr);
  ASSERT_TRUE(server);
  std::thread parsing([&] { parser_.HandleMessage("RCVR:PROC:DATA:ACQ:BINARY?\r\n", *server); });
  // The client reads in small pieces, so the server's send has to wait for it again and again.
  std::string received;
  while (received.size() < std::size_t{8} * kSamples) {
    const std::string piece = client.Read(std::min<std::size_t>(64 * 1024, 8u * kSamples - received.size()), 5s);
    if (piece.empty()) break;
    received += piece;
  }
  parsing.join();
  ASSERT_EQ(received.size(), std::size_t{8} * kSamples);
  EXPECT_EQ(std::memcmp(received.data(), block->GetData(), received.size()), 0);
  EXPECT_EQ(ErrorMessages(), std::vector<std::string>{});
}

namespace {

// The INSTR group against the IIO instrument manager itself (no board is needed for its settings).
class InstrumentCommands : public RemoteTest {
 protected:
  void SetUp() override {
    RemoteTest::SetUp();
    iioManager_.Start(mainWindow_);
  }
  std::string Parse(const std::string& block) {
    channel_.replies.clear();
    parser_.HandleMessage(block, channel_);
    return channel_.AllSent();
  }

  RecordingWindowPort mainWindow_;
  CWInstrIIOXcvrMgrThread iioManager_;
  CWKroTCPParser parser_{[this] { return RemoteLinks{nullptr, nullptr, &iioManager_}; }};
  RecordingChannel channel_;
};

}  // namespace

TEST_F(InstrumentCommands, SettingsRoundTripThroughTheIIOManager) {
  const std::pair<std::string, std::string> roundTrips[] = {
      {"RCVR:INSTR:CONN:IPADDR 192.168.2.1", "RCVR:INSTR:CONN:IPADDR?"},
      {"RCVR:INSTR:CONN:USBNAME usb:3.7.5", "RCVR:INSTR:CONN:USBNAME?"},
      {"RCVR:INSTR:RX:CHANNEL 1", "RCVR:INSTR:RX:CHANNEL?"},
      {"RCVR:INSTR:RX:SAMPLES 32768", "RCVR:INSTR:RX:SAMPLES?"},
      {"RCVR:INSTR:RX:GAIN 30", "RCVR:INSTR:RX:GAIN?"},
  };
  for (const auto& [set, query] : roundTrips) {
    const std::string value = set.substr(set.find(' ') + 1);
    EXPECT_EQ(Parse(set + "\r\n" + query + "\r\n"), value + "\r\n") << set;
  }
  int connectionType = 0;
  iioManager_.GetParam(connectionType, IIO_PARAM_CONNECTION_TYPE);
  EXPECT_EQ(connectionType, CONNECT_IIO_USB_URI);
  EXPECT_EQ(Parse("RCVR:INSTR:CONN:USBAUTO\r\n"), "");
  iioManager_.GetParam(connectionType, IIO_PARAM_CONNECTION_TYPE);
  EXPECT_EQ(connectionType, CONNECT_IIO_USB_SCAN);

  EXPECT_EQ(Parse("RCVR:INSTR:MODEL pluto\r\nRCVR:INSTR:MODEL?\r\n"), "Pluto\r\n");
  EXPECT_EQ(Parse("RCVR:INSTR:BBCONFIG AD936X_LTE20_30P72MSPS\r\nRCVR:INSTR:BBCONFIG?\r\n"),
            "AD936X_LTE20_30P72MSPS\r\n");
  EXPECT_EQ(Parse("RCVR:INSTR:RX:LOFREQ 2400000000\r\nRCVR:INSTR:RX:LOFREQ?\r\n"), "2400000000.00\r\n");
  EXPECT_EQ(Parse("RCVR:INSTR:CONN:USBNAME xml:/etc/passwd\r\nRCVR:INSTR:CONN:USBNAME?\r\n"), "usb:3.7.5\r\n")
      << "a refused name leaves the board's name unchanged";
  std::vector<std::string> messages;
  for (const CJError& error : presenter_->Errors()) messages.push_back(error.GetMessage());
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid USB name: it must begin with \"usb:\"."});
}

// A value that the IIO manager refuses (a centre frequency that no board tunes to, a number of samples
// that no board's receive buffer takes) is logged as the line's parse error, at its argument and with
// the manager's reason, and the setting keeps its value; the values next to them are taken, and their
// queries answer them whole. A count that only a smaller board's buffer cannot take is kept, for the
// board to clamp when it receives. (The receivers' rates and roll-offs go the same way, tests/roundtrip.)
TEST_F(InstrumentCommands, AValueNoBoardCanUseIsRefusedAndLoggedWithItsLine) {
  struct Setting {
    std::string command;
    std::string kept;        // set first, in an exponent form where the value has one
    std::string keptAnswer;  // what the query answers while the refused values are sent
    std::vector<std::string> refused;
    std::string_view reason;
    std::vector<std::pair<std::string, std::string>> taken;  // a value and its query's answer
  };
  const Setting settings[] = {
      {"RCVR:INSTR:RX:LOFREQ", "2400000000", "2400000000.00",
       {"nan", "inf", "-inf", "-1", "-2400000000", "1e308", "4.6e15"}, kInvalidCentreFrequencyMessage,
       {{"0", "0.00"}, {"-0", "0.00"}, {"4.5e15", "4500000000000000.00"}}},
      {"RCVR:INSTR:RX:SAMPLES", "1e+06", "1000000", {"0", "-1", "8388609", "2147483647"}, kInvalidSampleCountMessage,
       {{"1", "1"}, {"3000000", "3000000"}, {"8388608", "8388608"}}},
  };
  ASSERT_EQ(Parse("RCVR:INSTR:MODEL PLUTO\r\n"), "");
  std::size_t logged = 0;
  for (const Setting& setting : settings) {
    const std::string query = setting.command + "?\r\n";
    ASSERT_EQ(Parse(setting.command + " " + setting.kept + "\r\n" + query), setting.keptAnswer + "\r\n");
    for (const std::string& value : setting.refused) {
      const std::string line = setting.command + " " + value;
      EXPECT_EQ(Parse(line + "\r\n" + query), setting.keptAnswer + "\r\n") << line;
      const std::vector<CJError> errors = presenter_->Errors();
      ASSERT_EQ(errors.size(), ++logged) << line;
      // The line is quoted as received, its line end written as escapes.
      EXPECT_EQ(errors.back().GetMessage(), "Error parsing TCP command: \r\n\"" + line + "\\r\\n\"\r\nError at location " +
                                                std::to_string(setting.command.size() + 1) + ": " + value +
                                                "\\r\\n\r\n" + std::string(setting.reason));
    }
    for (const auto& [value, answer] : setting.taken) {
      EXPECT_EQ(Parse(setting.command + " " + value + "\r\n" + query), answer + "\r\n") << value;
    }
  }
  EXPECT_EQ(presenter_->Errors().size(), logged);
}
