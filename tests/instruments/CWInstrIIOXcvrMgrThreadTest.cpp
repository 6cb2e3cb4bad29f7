/*
 * Exercises the IIO transceiver manager thread through its message interface alone, with a server
 * on the loopback address playing the board. A set or get hands its result or its error straight
 * back to the caller, while a posted message shows its outcome in the status texts and window
 * messages of the recording port or in the thread's reports. Because the thread serves its queue
 * in order, a get sent after a message works as a barrier, and the recorders are read after such a
 * barrier or after a wait. The fixture first brings the settings into a known state, from which
 * the tests derive their expected records.
 */
#include "instruments/CWInstrIIOXcvrMgrThread.h"

#include "IIOStandInServer.h"
#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "core/InstrParamIds.h"
#include "instruments/CJInstrIIOXcvr.h"
#include "instruments/CJInstrIIOXcvrSettings.h"
#include "support/ErrorExpectations.h"
#include "support/RecordingWindowPort.h"
#include "support/ReportingThread.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Status = RecordingWindowPort::StatusText;
using ManagerThread = ReportingThread<CWInstrIIOXcvrMgrThread>;

// The thread's address as an integer, which the tests expect in the save and recall done messages,
// so that an answer can be matched to the thread that sent it.
std::uintptr_t ThreadHandle(const CWUIThread& thread) { return reinterpret_cast<std::uintptr_t>(&thread); }

// The data directory comes in as a macro, so the build must define it for this file to compile.
std::string Golden(const char* name) {
  return TempFolder::Read(std::string(PELTA_TEST_DATA_DIR) + "/instruments/" + name);
}

// The IIO manager thread on its own main window, beside a stand-in FMCOMMS3 reached over LAN.
class IIOMgrThreadTest : public ::testing::Test {
 protected:
  // The server listens as soon as server_ is constructed, so its address is known when the
  // settings are filled in. The thread is started before the first SetParam because it is the
  // thread that serves a set.
  explicit IIOMgrThreadTest(std::vector<IIOStandInServer::Device> board = MakeAD9361Board(),
                            int model = INSTR_FMCOMMS3)
      : server_(std::move(board), "Report fixture") {
    // Written before the folder is handed over as the baseband directory, so the file is in place
    // when the thread learns where to look.
    TempFolder::Write(folder_.Path() / "AD9361_5Msps.ftr", "RX 3 GAIN -6 DEC 2\n");
    store_.SetFileName(folder_.Path() / "instr.config");
    thread_.Start(port_);
    thread_.SetParam(folder_.Path().string(), IIO_PARAM_BASEBAND_DIR);
    // Capturing by reference is enough, since ChangeSettings runs the function before it returns.
    ChangeSettings([&](CJInstrIIOXcvrSettings& s) {
      s.model.code = model;
      s.connection.type = CONNECT_IIO_LAN;
      s.connection.ipAddress = server_.Address();
      s.rate.code = RATE_AD9361_5MSPS;
      s.rcvr.channel = 1;
      s.rcvr.numSamples = 1000;
      s.xmtr.channel = 1;
    });
  }

  // The get returns after the thread has filled the local record, so the result reflects every set
  // and message queued before it.
  CJInstrIIOXcvrSettings Settings() {
    CJInstrIIOXcvrSettings settings;
    thread_.GetParam(settings, IIO_PARAM_SETTINGS);
    return settings;
  }
  // Changes the settings as a dialog does: get the record, change it, send it whole.
  void ChangeSettings(const std::function<void(CJInstrIIOXcvrSettings&)>& change) {
    // Starting from the current record keeps the fields that the change does not touch; a fresh
    // record sent whole would reset them.
    CJInstrIIOXcvrSettings settings = Settings();
    change(settings);
    thread_.SetParam(settings, IIO_PARAM_SETTINGS);
  }
  // Waits until every message put so far has been served: the thread serves its queue in order.
  void Sync() {
    // Which parameter is read does not matter and the value is dropped; only the wait for the
    // answer counts.
    int mode = 0;
    thread_.GetParam(mode, IIO_PARAM_RCVR_MODE);
  }

  // Members are destroyed in reverse order, so the thread goes first, while the port, the store,
  // the folder and the server it was given still exist. Moving thread_ further up would let it
  // outlive some of them.
  IIOStandInServer server_;
  TempFolder folder_;
  CJAppSettings store_;
  RecordingWindowPort port_;
  ManagerThread thread_;
};

TEST_F(IIOMgrThreadTest, SimpleParametersRoundTripAndRefillsStayPositive) {
  thread_.SetParam(false, IIO_PARAM_RCVR_ENABLED);
  thread_.SetParam(false, IIO_PARAM_XMTR_ENABLED);
  thread_.SetParam(int{IIO_MODE_STREAM}, IIO_PARAM_RCVR_MODE);
  thread_.SetParam(int{IIO_MODE_STREAM}, IIO_PARAM_XMTR_MODE);
  // Of these three sets only the 4 is kept. The 0 and the -3 raise no error but leave the count
  // alone, so the get below still finds 4.
  thread_.SetParam(4, IIO_PARAM_REFILLS);
  thread_.SetParam(0, IIO_PARAM_REFILLS);
  thread_.SetParam(-3, IIO_PARAM_REFILLS);
  thread_.SetParam(std::string("report.txt"), IIO_PARAM_INTERFACE_FILE_NAME);
  thread_.SetParam(false, IIO_PARAM_AUTO_BACKOFF);
  thread_.SetParam(3.5f, IIO_PARAM_BACKOFF_DB);
  thread_.SetParam(true, IIO_PARAM_RAW_XMTR);

  // The flags start at the opposite of the value expected, so a get that leaves its target
  // untouched fails the test.
  bool rcvr = true, xmtr = true, autoBackoff = true, raw = false;
  int rcvrMode = 0, xmtrMode = 0, refills = 0;
  float backoff = 0.0f;
  std::string fileName, dir, connection;
  thread_.GetParam(rcvr, IIO_PARAM_RCVR_ENABLED);
  thread_.GetParam(xmtr, IIO_PARAM_XMTR_ENABLED);
  thread_.GetParam(rcvrMode, IIO_PARAM_RCVR_MODE);
  thread_.GetParam(xmtrMode, IIO_PARAM_XMTR_MODE);
  thread_.GetParam(refills, IIO_PARAM_REFILLS);
  thread_.GetParam(fileName, IIO_PARAM_INTERFACE_FILE_NAME);
  thread_.GetParam(dir, IIO_PARAM_BASEBAND_DIR);
  thread_.GetParam(connection, IIO_PARAM_CONNECTION_TEXT);
  thread_.GetParam(autoBackoff, IIO_PARAM_AUTO_BACKOFF);
  thread_.GetParam(backoff, IIO_PARAM_BACKOFF_DB);
  thread_.GetParam(raw, IIO_PARAM_RAW_XMTR);
  EXPECT_FALSE(rcvr || xmtr || autoBackoff);
  EXPECT_TRUE(raw);
  EXPECT_EQ(rcvrMode, IIO_MODE_STREAM);
  EXPECT_EQ(xmtrMode, IIO_MODE_STREAM);
  EXPECT_EQ(refills, 4);
  // An exact comparison works here because 3.5 has an exact binary representation.
  EXPECT_EQ(backoff, 3.5f);
  EXPECT_EQ(fileName, "report.txt");
  EXPECT_EQ(dir, folder_.Path().string());
  // This text was not set by the test: the thread composes it from the connection type and the
  // address that the fixture put into the settings.
  EXPECT_EQ(connection, "LAN:" + server_.Address());
}

TEST_F(IIOMgrThreadTest, SingleFieldsChangeOnlyTheirOwnField) {
  // One settings field reached in two ways: by its own parameter id, and by editing the whole
  // record with change. Both must lead to the same record.
  struct Case {
    std::function<void()> set;  // sends the new value
    std::function<void()> get;  // expects it back
    std::function<void(CJInstrIIOXcvrSettings&)> change;
  };
  // Id and value are captured by copy because the case runs after this call has returned. The type
  // of value also picks the type of the set and the get, which is why texts are wrapped in
  // std::string and enumerators in int below; a type that does not match the parameter is refused.
  const auto field = [this](int id, auto value, std::function<void(CJInstrIIOXcvrSettings&)> change) {
    return Case{[=, this] { thread_.SetParam(value, id); },
                [=, this] {
                  decltype(value) got{};
                  thread_.GetParam(got, id);
                  EXPECT_EQ(got, value) << id;
                },
                std::move(change)};
  };
  using S = CJInstrIIOXcvrSettings;
  const Case cases[] = {
      field(IIO_PARAM_CONNECTION_TYPE, 2, [](S& s) { s.connection.type = 2; }),
      field(IIO_PARAM_IP_ADDRESS, std::string("10.1.2.3"), [](S& s) { s.connection.ipAddress = "10.1.2.3"; }),
      field(IIO_PARAM_USB_NAME, std::string("usb:1.2.3"), [](S& s) { s.connection.usbName = "usb:1.2.3"; }),
      field(IIO_PARAM_MODEL, int{INSTR_PLUTO}, [](S& s) { s.model.code = INSTR_PLUTO; }),
      field(IIO_PARAM_RATE_CODE, 12, [](S& s) { s.rate.code = 12; }),
      field(IIO_PARAM_RCVR_CHANNEL, 2, [](S& s) { s.rcvr.channel = 2; }),
      field(IIO_PARAM_RCVR_NUM_SAMPLES, 4096, [](S& s) { s.rcvr.numSamples = 4096; }),
      field(IIO_PARAM_RCVR_GAIN_CONTROL_MODE, 2, [](S& s) { s.rcvr.gainControlMode = 2; }),
      field(IIO_PARAM_RCVR_GAIN_DB, 33, [](S& s) { s.rcvr.gaindB = 33; }),
      field(IIO_PARAM_RCVR_CENTER_FREQ, 915.25e6, [](S& s) { s.rcvr.centerFreqHz = 915.25e6; }),
      field(IIO_PARAM_XMTR_CHANNEL, 2, [](S& s) { s.xmtr.channel = 2; }),
      field(IIO_PARAM_XMTR_ATTENUATION_DB, 17, [](S& s) { s.xmtr.attenuationdB = 17; }),
      field(IIO_PARAM_XMTR_CENTER_FREQ, 2.45e9, [](S& s) { s.xmtr.centerFreqHz = 2.45e9; }),
  };
  for (const Case& c : cases) {
    // The expectation is the record before the set with one field changed, so comparing whole
    // records also catches a set that spills into a neighbouring field. The changes add up: when
    // the rate case runs, the model is already INSTR_PLUTO.
    S expected = Settings();
    c.change(expected);
    c.set();
    EXPECT_EQ(Settings(), expected);
    c.get();
  }

  // The record a get hands out is the requester's own.
  CJInstrIIOXcvrSettings copy = Settings();
  const CJInstrIIOXcvrSettings before = copy;
  copy.rate.code = RATE_AD9361_2MSPS;
  copy.connection.ipAddress = "192.168.2.1";
  // No set was sent after copy was read, so a difference here would mean that the requester and
  // the thread share storage.
  EXPECT_EQ(Settings(), before);
}

TEST_F(IIOMgrThreadTest, RefusedIdsAndTypesReachTheRequester) {
  // Call stacks read from the inside out, one name per line: first the handler on the manager
  // thread, then the requester's call through which the error came back.
  const std::string getTrail = "CWInstrIIOXcvrMgrThread::OnMsgGetParam\nCWUIThread::GetParam\n";
  const std::string setTrail = "CWInstrIIOXcvrMgrThread::OnMsgSetParam\nCWUIThread::SetParam\n";
  auto block = std::make_shared<CJCArrayTD>();
  int value = 0;
  // Covers ids that can only be set, one that can only be read, ids that do not exist, a value of
  // the wrong type, and a null block or waveform. The last three entries fail below the handler,
  // so another name stands in front of the usual trail.
  ExpectErrors(std::vector<ExpectedError>{
      {"get 7", [&] { thread_.GetParam(value, IIO_PARAM_ACQUIRE); }, 0, "Unknown parameter type.", getTrail},
      {"get 8", [&] { thread_.GetParam(value, IIO_PARAM_XMTR_DATA); }, 0, "Unknown parameter type.", getTrail},
      {"get 28", [&] { thread_.GetParam(value, 28); }, 0, "Unknown parameter type.", getTrail},
      {"set 11", [&] { thread_.SetParam(std::string("x"), IIO_PARAM_CONNECTION_TEXT); }, 0,
       "Unknown parameter type.", setTrail},
      {"set 0", [&] { thread_.SetParam(1, 0); }, 0, "Unknown parameter type.", setTrail},
      {"set 12 with a text", [&] { thread_.SetParam(std::string("1"), IIO_PARAM_CONNECTION_TYPE); }, 0,
       "Data type of the request does not match the parameter.",
       "CWGetSetData::GetValue\n" + setTrail},
      {"set 7 without block", [&] { thread_.SetParam(std::shared_ptr<CJCArrayTD>(), IIO_PARAM_ACQUIRE); }, 0,
       "Null pointer to pointer to return data.", "CJInstrIIOXcvr::GetRcvrData\n" + setTrail},
      {"set 8 without waveform", [&] { thread_.SetParam(CJSnapshot<CJCArrayTD>(), IIO_PARAM_XMTR_DATA); }, 0,
       "Null pointer to pointer to transmitter data.", "CJInstrIIOXcvr::SetXmtrData\n" + setTrail},
  });
}

TEST_F(IIOMgrThreadTest, AcquisitionFillsTheRequestersBlockOrCarriesItsError) {
  auto block = std::make_shared<CJCArrayTD>();
  // An acquisition is a set whose value is the block to fill, and the data is there when the call
  // returns. The 1000 points and the 5 MSPS come from the fixture's settings. No connect message
  // goes before it.
  thread_.SetParam(block, IIO_PARAM_ACQUIRE);
  EXPECT_EQ(block->GetNumPoints(), 1000);
  EXPECT_EQ(block->GetSampleRate(), 5e6);

  // From here on the server answers every buffer read with this code, although the connection and
  // the open buffer are fine, so the error arises in the receive step.
  server_.FailRefills(-EIO);
  const CJError e = CatchCJError([&] { thread_.SetParam(block, IIO_PARAM_ACQUIRE); });
  // The 38 characters are the fixed sentence; whatever follows it in the message is not compared.
  EXPECT_EQ(e.GetMessage().substr(0, 38), "Error receiving samples from receiver.");
  EXPECT_EQ(e.GetCallStack(),
            "CJInstrIIOXcvr::IIOReceiveSnapshot\nCJInstrIIOXcvr::Receive\nCJInstrIIOXcvr::GetRcvrData\n"
            "CWInstrIIOXcvrMgrThread::OnMsgSetParam\nCWUIThread::SetParam\n");
  // An error that a waiting requester has received must not turn up as a report as well.
  EXPECT_TRUE(thread_.Reports().empty());
}

TEST_F(IIOMgrThreadTest, ConnectionMessagesShowTheirProgressInPane2) {
  thread_.PutMessage(MSG_INSTR_CONNECT);
  thread_.PutMessage(MSG_INSTR_CONNECT);  // unchanged: nothing to do, nothing to show
  Sync();
  // Two connects leave one pair of texts: the progress text, then a blank that clears the pane.
  EXPECT_EQ(port_.StatusTexts(), (std::vector<Status>{{2, "Connecting"}, {2, " "}}));

  thread_.PutMessage(MSG_INSTR_DISCONNECT);
  Sync();
  EXPECT_EQ(port_.StatusTexts(),
            (std::vector<Status>{{2, "Connecting"}, {2, " "}, {2, "Disconnecting"}, {2, " "}}));

  // A failing connection is reported with the handler's and the loop's names.
  thread_.SetParam(std::string(), IIO_PARAM_IP_ADDRESS);
  // The empty address makes this connect fail. Nobody waits for a posted message, so the error
  // arrives as a report, and its trail ends in OnIdle instead of a requester's SetParam.
  thread_.PutMessage(MSG_INSTR_CONNECT);
  ASSERT_TRUE(thread_.WaitForReports(1));
  EXPECT_EQ(thread_.Reports()[0].GetCallStack(),
            "CJInstrIIOXcvr::IIOConnect\nCJInstrIIOXcvr::Connect\nCWInstrIIOXcvrMgrThread::OnMsgInstrConnect\n"
            "CWInstrIIOXcvrMgrThread::OnIdle\n");
}

TEST_F(IIOMgrThreadTest, TransmitMessageSendsTheWaveformSetBefore) {
  // Nothing has been set to transmit in this fresh thread, so the first message must end in a
  // report and not in a push.
  thread_.PutMessage(MSG_INSTR_TRANSMIT);
  ASSERT_TRUE(thread_.WaitForReports(1));
  EXPECT_EQ(thread_.Reports()[0].GetMessage(), "No data to transmit.");
  EXPECT_EQ(thread_.Reports()[0].GetCallStack(),
            "CJInstrIIOXcvr::Transmit\nCWInstrIIOXcvrMgrThread::OnMsgInstrTransmit\n"
            "CWInstrIIOXcvrMgrThread::OnIdle\n");

  auto waveform = std::make_unique<CJCArrayTD>();
  const CJComplex points[] = {{0.5f, -0.25f}, {-0.5f, 0.25f}};
  waveform->Set(points, 2, 5e6, 0.0);
  // The snapshot takes the waveform over, so the local pointer is empty after this line.
  thread_.SetParam(MakeSnapshot(std::move(waveform)), IIO_PARAM_XMTR_DATA);
  thread_.PutMessage(MSG_INSTR_TRANSMIT);
  Sync();
  ASSERT_EQ(server_.Pushes().size(), 1U);
  EXPECT_EQ(server_.Pushes()[0].bytes.size(), 8U);
  // Unlike a connect, a transmission leaves its text standing: no blank follows it.
  EXPECT_EQ(port_.StatusTexts().back(), (Status{2, "Transmitting"}));
  EXPECT_EQ(thread_.Reports().size(), 1U);
}

TEST_F(IIOMgrThreadTest, NoWaitSetIsReportedAndFreed) {
  // A set without a waiting requester is not served by this thread. The 7 must not be stored, so
  // the get below still finds 1, the count a new thread starts with.
  thread_.SetParamNoWait(7, IIO_PARAM_REFILLS);
  ASSERT_TRUE(thread_.WaitForReports(1));
  EXPECT_EQ(thread_.Reports()[0].GetMessage(), "Unhandled message in thread queue.");
  int refills = 0;
  thread_.GetParam(refills, IIO_PARAM_REFILLS);
  EXPECT_EQ(refills, 1);
}

TEST_F(IIOMgrThreadTest, RecallKeepsTheConnectionWhenAskedTo) {
  store_.ResetContents();
  thread_.PutMessage(MSG_SAVE_SETTINGS, store_);
  ASSERT_TRUE(port_.WaitFor(WM_SAVE_SETTINGS_DONE, ThreadHandle(thread_)));
  const CJInstrIIOXcvrSettings saved = Settings();

  // Moves the connection, the rate and the sample count away from the saved values. The exclude
  // flag is part of the connection itself, so a recall that honours it must leave the flag alone
  // too.
  const auto changeAll = [&](bool exclude) {
    ChangeSettings([&](CJInstrIIOXcvrSettings& s) {
      s.connection = {true, exclude, CONNECT_IIO_USB_URI, "10.9.8.7", "usb:4.5.6"};
      s.rate.code = RATE_AD9361_LTE10;
      s.rcvr.numSamples = 777;
    });
  };
  struct Case {
    bool exclude;
    CJInstrIIOXcvrSettings::ConnectionPart connection;
  };
  // With the flag set, the changed connection survives while the rate and the sample count return
  // to the saved ones. Without it the saved connection comes back as well, flags included.
  const Case cases[] = {
      {true, {true, true, CONNECT_IIO_USB_URI, "10.9.8.7", "usb:4.5.6"}},
      {false, saved.connection},
  };
  std::size_t recalls = 0;
  for (const Case& c : cases) {
    changeAll(c.exclude);
    thread_.PutMessage(MSG_RECALL_SETTINGS, store_);
    // Recorded messages pile up, so the second pass has to wait for the second done message;
    // waiting for just one would be satisfied by the first pass.
    ASSERT_TRUE(port_.WaitFor(WM_RECALL_SETTINGS_DONE, ThreadHandle(thread_), ++recalls));
    CJInstrIIOXcvrSettings expected = saved;
    expected.connection = c.connection;
    EXPECT_EQ(Settings(), expected) << c.exclude;
  }
  EXPECT_TRUE(thread_.Reports().empty());
}

// A recalled file whose receive or transmit centre frequency no board tunes to keeps the centre
// requested before and recalls every other value of the record; the report and the status bar name
// the line and why.
TEST_F(IIOMgrThreadTest, ARefusedCentreFrequencyKeepsItsValueAndRecallsTheRest) {
  // The key is the text that starts the value's line in the settings file; receiver tells which of
  // the two centres must keep its value.
  struct Case {
    const char* key;
    bool receiver;
  };
  const Case cases[] = {{"Instr:Xcvr:Rcvr center freq", true}, {"Instr:Xcvr:Xmtr center freq", false}};
  // Counts save messages, recall messages and reports alike, since each pass adds one of each: the
  // second pass waits for two.
  std::size_t passes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ChangeSettings([](CJInstrIIOXcvrSettings& s) {
      s.rcvr.centerFreqHz = 2.4e9;
      s.xmtr.centerFreqHz = 2.45e9;
      s.rcvr.numSamples = 777;
      s.rate.code = RATE_AD9361_LTE10;
    });
    const CJInstrIIOXcvrSettings filed = Settings();
    store_.ResetContents();
    thread_.PutMessage(MSG_SAVE_SETTINGS, store_);
    ASSERT_TRUE(port_.WaitFor(WM_SAVE_SETTINGS_DONE, ThreadHandle(thread_), ++passes));
    // The file is read and edited only after the done message, when the save has finished with it.
    std::string text = TempFolder::Read(store_.GetFileName());
    const std::size_t line = text.find(c.key);
    ASSERT_NE(line, std::string::npos);
    // A negative frequency. The report must quote this line character for character, so one string
    // serves both the edit and the expected message.
    const std::string refusedLine = std::string(c.key) + " = -1.0000000000000000e+06";
    // Replaces the text up to the line's end and keeps the newline. If the line were the last one
    // without a newline, the count would be huge and replace would stop at the end of the text.
    text.replace(line, text.find('\n', line) - line, refusedLine);
    TempFolder::Write(store_.GetFileName(), text);
    // Each value now differs from the filed one. In the receiver pass the recall must keep 915 MHz
    // but bring back 2.45 GHz, 777 samples and the LTE10 rate, which shows that it goes on past
    // the refused line.
    ChangeSettings([](CJInstrIIOXcvrSettings& s) {
      s.rcvr.centerFreqHz = 915e6;
      s.xmtr.centerFreqHz = 920e6;
      s.rcvr.numSamples = 1000;
      s.rate.code = RATE_AD9361_2MSPS;
    });
    const CJInstrIIOXcvrSettings before = Settings();

    thread_.PutMessage(MSG_RECALL_SETTINGS, store_);
    ASSERT_TRUE(port_.WaitFor(WM_RECALL_SETTINGS_DONE, ThreadHandle(thread_), passes));
    CJInstrIIOXcvrSettings expected = filed;
    if (c.receiver) {
      expected.rcvr.centerFreqHz = before.rcvr.centerFreqHz;
    } else {
      expected.xmtr.centerFreqHz = before.xmtr.centerFreqHz;
    }
    EXPECT_EQ(Settings(), expected);
    // The report is waited for separately, because the done message alone does not show that it
    // has arrived.
    ASSERT_TRUE(thread_.WaitForReports(passes));
    const std::string reported = "Settings file: \"" + refusedLine + "\" refused, the setting keeps its value. " +
                                 kInvalidCentreFrequencyMessage;
    EXPECT_EQ(thread_.Reports().back().GetMessage(), reported);
    EXPECT_EQ(port_.StatusTexts().back(), (Status{kRecallStatusPane, reported}));
  }
}

TEST_F(IIOMgrThreadTest, FailedSaveAndRecallStillAnswerTheChain) {
  // The test does not create the folder "missing", so both the save and the recall fail on the
  // file.
  store_.SetFileName(folder_.Path() / "missing" / "instr.config");
  thread_.PutMessage(MSG_SAVE_SETTINGS, store_);
  thread_.PutMessage(MSG_RECALL_SETTINGS, store_);
  ASSERT_TRUE(thread_.WaitForReports(2));
  // Counted without a further wait, so the test relies on each done message going out no later
  // than the report of its error.
  EXPECT_EQ(port_.Count(WM_SAVE_SETTINGS_DONE, ThreadHandle(thread_)), 1U);
  EXPECT_EQ(port_.Count(WM_RECALL_SETTINGS_DONE, ThreadHandle(thread_)), 1U);
  const std::vector<CJError> reports = thread_.Reports();
  // Reports come in the order of the messages. The first element spells out std::pair so that the
  // list's type can be deduced; the second takes it over.
  for (const auto& [report, handler] : {std::pair{reports[0], "OnMsgSaveSettings"}, {reports[1], "OnMsgRecallSettings"}}) {
    const std::string tail = std::string("CWInstrIIOXcvrMgrThread::") + handler + "\nCWInstrIIOXcvrMgrThread::OnIdle\n";
    const std::string trail = report.GetCallStack();
    // Checked first because the subtraction below is unsigned and would wrap around for a trail
    // shorter than the tail.
    ASSERT_GE(trail.size(), tail.size()) << trail;
    EXPECT_EQ(trail.substr(trail.size() - tail.size()), tail);
  }
}

// Two devices: a named one with attributes, a debug attribute, an attribute that reads back nothing
// and channels with and without names; an unnamed one with an output channel.
std::vector<IIOStandInServer::Device> ReportFixture() {
  IIOStandInServer::Device phy{"iio:device0", "report-phy", {}, {}, {}};
  phy.attrs = {{"ensm_mode", "fdd"}, {"calib_mode", ""}};
  phy.debugAttrs = {{"loopback", "1"}};
  // The channel fields are id, name, output, scan index, format, attributes and scale. An index of
  // -1 means that the channel has no scan element.
  phy.channels = {{"voltage0", "", false, -1, "", {{"hardwaregain", "12.000000 dB"}}, ""},
                  {"altvoltage0", "RX_LO", true, -1, "", {{"frequency", "2400000000"}, {"powerdown", "0"}}, ""}};
  IIOStandInServer::Device dac{"iio:device1", "", {}, {}, {}};
  dac.channels = {{"voltage0", "", true, 0, "le:S16/16>>0", {{"raw", "0"}}, ""}};
  return {phy, dac};
}

class IIOMgrReportTest : public IIOMgrThreadTest {
 protected:
  // Only the board and the model differ from the base fixture; its remaining settings stay in
  // force.
  IIOMgrReportTest() : IIOMgrThreadTest(ReportFixture(), INSTR_GENERIC_IIO) {}
};

TEST_F(IIOMgrReportTest, InterfaceReportMatchesTheGoldenFiles) {
  const std::string path = (folder_.Path() / "interface.txt").string();
  thread_.SetParam(path, IIO_PARAM_INTERFACE_FILE_NAME);
  // Both passes write to the same path, so the second one also shows that a new report replaces
  // the earlier one instead of being appended.
  for (const auto& [flag, golden] : {std::pair{1, "iio_interface_debug.txt"}, {0, "iio_interface.txt"}}) {
    thread_.PutMessage(MSG_INSTR_SAVE_INTERFACE, flag);
    Sync();
    EXPECT_EQ(TempFolder::Read(path), Golden(golden)) << golden;
  }
  EXPECT_TRUE(thread_.Reports().empty());
}

}  // namespace
