// The remote-control help names every command that the parser understands.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "FakeRemoteThread.h"
#include "RemoteTestSupport.h"
#include "core/InstrParamIds.h"
#include "engine/EngineTypes.h"
#include "remote/CWKroTCPParser.h"
#include "support/RecordingWindowPort.h"

namespace {

// Every command of the parser, each with a valid argument where it takes one; a set form before its
// query, which then finds a value.
const char* const kRemoteCommands[] = {
    "RCVR:REMOTE:CLOSE",
    "RCVR:REMOTE:VER?",
    "RCVR:REMOTE:ECHO x",
    "RCVR:INSTR:CONN:IPADDR 10.0.0.1",
    "RCVR:INSTR:CONN:IPADDR?",
    "RCVR:INSTR:CONN:USBNAME usb:1.2.5",
    "RCVR:INSTR:CONN:USBNAME?",
    "RCVR:INSTR:CONN:USBAUTO",
    "RCVR:INSTR:MODEL PLUTO",
    "RCVR:INSTR:MODEL?",
    "RCVR:INSTR:BBCONFIG AD936X_2MSPS",
    "RCVR:INSTR:BBCONFIG?",
    "RCVR:INSTR:RX:CHANNEL 1",
    "RCVR:INSTR:RX:CHANNEL?",
    "RCVR:INSTR:RX:SAMPLES 1024",
    "RCVR:INSTR:RX:SAMPLES?",
    "RCVR:INSTR:RX:GAIN 10",
    "RCVR:INSTR:RX:GAIN?",
    "RCVR:INSTR:RX:LOFREQ 1e9",
    "RCVR:INSTR:RX:LOFREQ?",
    "RCVR:PROC:INPUT:TYPE FILE",
    "RCVR:PROC:INPUT:TYPE?",
    "RCVR:PROC:INPUT:FILENAME /data/x.iqbin",
    "RCVR:PROC:INPUT:FILENAME?",
    "RCVR:PROC:REPEAT:TYPE SINGLE",
    "RCVR:PROC:REPEAT:TYPE?",
    "RCVR:PROC:TYPE SPECAN",
    "RCVR:PROC:TYPE?",
    "RCVR:PROC:START",
    "RCVR:PROC:STOP",
    "RCVR:PROC:PSKQAM:SYMBOLTYPE QPSK",
    "RCVR:PROC:PSKQAM:SYMBOLTYPE?",
    "RCVR:PROC:PSKQAM:SYMBOLRATE 1e6",
    "RCVR:PROC:PSKQAM:SYMBOLRATE?",
    "RCVR:PROC:PSKQAM:FILTERTYPE RRC",
    "RCVR:PROC:PSKQAM:FILTERTYPE?",
    "RCVR:PROC:PSKQAM:FILTERPARAM 0.35",
    "RCVR:PROC:PSKQAM:FILTERPARAM?",
    "RCVR:PROC:PSKQAM:IQCORXN ON",
    "RCVR:PROC:PSKQAM:IQCORXN?",
    "RCVR:PROC:DVB:SUBSTD DVB-RCS2",
    "RCVR:PROC:DVB:SUBSTD?",
    "RCVR:PROC:DVB:SYMBOLTYPE 8-PSK",
    "RCVR:PROC:DVB:SYMBOLTYPE?",
    "RCVR:PROC:DVB:WAVEFORMID 11",
    "RCVR:PROC:DVB:WAVEFORMID?",
    "RCVR:PROC:DVB:SYMBOLRATE 2e6",
    "RCVR:PROC:DVB:SYMBOLRATE?",
    "RCVR:PROC:DVB:USEEXACTSYMRATE ON",
    "RCVR:PROC:DVB:USEEXACTSYMRATE?",
    "RCVR:PROC:DVB:FILTERTYPE RRC",
    "RCVR:PROC:DVB:FILTERTYPE?",
    "RCVR:PROC:DVB:FILTERPARAM 0.35",
    "RCVR:PROC:DVB:FILTERPARAM?",
    "RCVR:PROC:DVB:IQCORXN OFF",
    "RCVR:PROC:DVB:IQCORXN?",
    "RCVR:PROC:DATA:ACQ:BINARY?",
    "RCVR:PROC:DATA:ACQ:SAMPLERATE?",
    "RCVR:PROC:DATA:ACQ:CENTERFREQ?",
    "RCVR:PROC:DATA:ACQ:NUMSAMPLES?",
    "RCVR:PROC:DATA:SPECTRUM:BINARY?",
    "RCVR:PROC:DATA:SPECTRUM:STARTFREQ?",
    "RCVR:PROC:DATA:SPECTRUM:DELTAFREQ?",
    "RCVR:PROC:DATA:SPECTRUM:NUMFREQS?",
    "RCVR:PROC:DATA:SPECTRUM:RBW?",
    "RCVR:PROC:MEAS:SPECTRUM?",
    "RCVR:PROC:MEAS:PSKQAM?",
    "RCVR:PROC:MEAS:DVB?",
};

std::string ReadHelpSource() {
  std::ifstream file(std::string(PELTA_SCRIPTS_DIR) + "/../docs/remote-control.md");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

TEST_F(RemoteTest, TheHelpNamesEveryCommandThatTheParserRuns) {
  const std::string help = ReadHelpSource();
  ASSERT_FALSE(help.empty());
  RecordingWindowPort mainWindow;
  FakeRemoteThread engine("CWKroEngineThread");
  FakeRemoteThread dataManager("CWMultiDataMgrThread");
  FakeRemoteThread iioManager("CWInstrIIOXcvrMgrThread");
  for (FakeRemoteThread* thread : {&engine, &dataManager, &iioManager}) thread->Start(mainWindow);
  engine.Put(ENGINE_PARAM_PSK, CJPSKRcvrMgrSettings());
  engine.Put(ENGINE_PARAM_DVB, CJDvbRcvrMgrSettings());
  engine.Put(ENGINE_PARAM_RESULTS, MakeSnapshot(CJMeasResultsSet()));
  iioManager.Put(IIO_PARAM_RATE_CODE, 1);
  CWKroTCPParser parser([&] { return RemoteLinks{&engine, &dataManager, &iioManager, &mainWindow}; });
  RecordingChannel channel;
  for (const std::string command : kRemoteCommands) {
    const std::string path = command.substr(0, command.find(' '));
    EXPECT_NE(help.find("`" + path), std::string::npos) << path << " is missing from the help";
    const std::size_t errorsBefore = presenter_->Errors().size();
    parser.HandleMessage(command + "\r\n", channel);
    const std::vector<CJError> errors = presenter_->Errors();
    EXPECT_EQ(errors.size(), errorsBefore) << command << " does not run: " << errors.back().GetMessage();
  }
}
