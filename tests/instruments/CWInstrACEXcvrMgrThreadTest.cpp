// The ACE manager thread through its queue, as the engine, the dialogs and the main window use it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/InstrParamIds.h"
#include "core/ThreadMessages.h"
#include "instruments/ACEXcvrTestSupport.h"
#include "instruments/CWInstrACEXcvrMgrThread.h"
#include "support/ErrorExpectations.h"
#include "support/RecordingWindowPort.h"
#include "support/ReportingThread.h"
#include "support/TempFolder.h"

// A named namespace: the test files of a folder may be compiled as one unit.
namespace ace_mgr_thread_test {

// The thread's address as an integer, taken through its CWUIThread base. The tests use it to pick
// this thread's done messages out of what the port recorded.
std::uintptr_t Handle(const CWUIThread& thread) { return reinterpret_cast<std::uintptr_t>(&thread); }

class ACEMgrThread : public ::testing::Test {
 protected:
  void SetUp() override { thread.Start(port); }

  // The dialogs' road: a whole record through id 6.
  void UseSettings(int model) { thread.SetParam(SimulatorACESettings(model, ace, folder.Path()), IIO_PARAM_SETTINGS); }
  // GetParam fills a local that is returned right after, so the call has to be answered before it
  // comes back. The record therefore reflects the waited sets made before it.
  CWInstrACEXcvrSettings Settings() {
    CWInstrACEXcvrSettings s;
    thread.GetParam(s, IIO_PARAM_SETTINGS);
    return s;
  }
  // The engine's road: a connect message, then acquisitions with set id 7.
  std::shared_ptr<CJCArrayTD> Acquire() {
    // The block is shared with the manager thread, and the waited set returns only once the
    // acquisition is over, so the test may read it at once. A failed acquisition throws out of
    // SetParam and no block is returned.
    auto block = std::make_shared<CJCArrayTD>();
    thread.SetParam(block, IIO_PARAM_ACQUIRE);
    return block;
  }

  // Members are destroyed in reverse order, so the thread goes first, while the port, the
  // simulator, the clock and the folder it works with still exist. Keep the thread last and the
  // clock ahead of its two users.
  TempFolder folder;
  // The transceiver waits with its production pauses on this clock, which ACE's writes follow.
  ScheduledClock clock;
  AceServiceSimulator ace{clock};
  RecordingWindowPort port;
  ReportingThread<CWInstrACEXcvrMgrThread> thread{clock, AceServiceSimulator::kPatientLinkTimeoutMs};
};

TEST_F(ACEMgrThread, AcquiresFromAnotherThreadAndShowsItsProgressInPane2) {
  UseSettings(INSTR_AD9081);
  thread.SetParam(1, IIO_PARAM_RCVR_CHANNEL);
  // A posted message has no caller to throw to, so a failed connect would show up in Reports(),
  // which is checked at the end.
  thread.PutMessage(MSG_INSTR_CONNECT);
  const std::shared_ptr<CJCArrayTD> block = Acquire();
  ASSERT_EQ(block->GetNumPoints(), 16384);
  // Turns 16-bit codes into samples: full scale, 32767, becomes 0.7071.
  const double scale = 0.7071 / 32767.0;
  // The first samples and the very last one, 16383 of 16384, so a shifted or short block is
  // noticed.
  for (int k : {0, 1, 5, 16383}) {
    EXPECT_NEAR(block->GetSpan()[k].re, ToneCodeI(1, k) * scale, 1e-6);
    EXPECT_NEAR(block->GetSpan()[k].im, ToneCodeQ(1, k) * scale, 1e-6);
  }
  // Channel 1 lies 2.5 MHz above 1100 MHz.
  EXPECT_DOUBLE_EQ(block->GetCenterFreq(), 1102500000.0);
  int rateCode = 0;
  thread.GetParam(rateCode, IIO_PARAM_RATE_CODE);
  EXPECT_EQ(rateCode, RATE_AD9081_ACE);
  // Each entry is a pane number and its text. The blank replaces "Connecting" once the connect is
  // done, and comparing the whole list also rules out further texts.
  EXPECT_EQ(port.StatusTexts(),
            (std::vector<RecordingWindowPort::StatusText>{{2, "Connecting"}, {2, " "}}));
  EXPECT_TRUE(thread.Reports().empty());
}

TEST_F(ACEMgrThread, ServesItsIdsAndRefusesTheOthers) {
  UseSettings(INSTR_ADRV9040);
  thread.SetParam(false, IIO_PARAM_RCVR_ENABLED);
  thread.SetParam(false, IIO_PARAM_XMTR_ENABLED);
  thread.SetParam(5, IIO_PARAM_RCVR_CHANNEL);
  thread.SetParam(2, IIO_PARAM_XMTR_CHANNEL);
  // This is the value of RATE_AD9986_ACE, set while the model is the ADRV9040. It is kept as
  // given, since no acquisition runs here.
  thread.SetParam(404, IIO_PARAM_RATE_CODE);
  auto waveform = std::make_shared<CJCArrayTD>();
  const CJComplex points[] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
  waveform->Set(points, 2, 1.0e6, 0.0);
  // Nothing reads the waveform back; the step passes when the set raises no error.
  thread.SetParam(waveform, IIO_PARAM_XMTR_DATA);

  // Each variable starts with a value other than the expected one, so a get that leaves it
  // untouched fails.
  bool rcvrEnabled = true;
  bool xmtrEnabled = true;
  int channel = 0;
  int xmtrChannel = 0;
  int model = 0;
  int type = 0;
  std::string address;
  std::string description;
  thread.GetParam(rcvrEnabled, IIO_PARAM_RCVR_ENABLED);
  thread.GetParam(xmtrEnabled, IIO_PARAM_XMTR_ENABLED);
  thread.GetParam(channel, IIO_PARAM_RCVR_CHANNEL);
  thread.GetParam(xmtrChannel, IIO_PARAM_XMTR_CHANNEL);
  thread.GetParam(model, IIO_PARAM_MODEL);
  thread.GetParam(type, IIO_PARAM_CONNECTION_TYPE);
  thread.GetParam(address, IIO_PARAM_IP_ADDRESS);
  thread.GetParam(description, IIO_PARAM_CONNECTION_TEXT);
  EXPECT_FALSE(rcvrEnabled);
  EXPECT_FALSE(xmtrEnabled);
  EXPECT_EQ(channel, 5);
  EXPECT_EQ(xmtrChannel, 2);
  // A receiver-channel set leaves model, connection and directories.
  EXPECT_EQ(model, INSTR_ADRV9040);
  EXPECT_EQ(type, CONNECT_ACE_IP);
  EXPECT_EQ(address, ace.Host());
  EXPECT_EQ(description, "LAN:" + ace.Host());
  const CWInstrACEXcvrSettings s = Settings();
  EXPECT_EQ(s.directories.peltaDirectory, folder.Path().string());
  EXPECT_EQ(s.rate.code, 404);
  // The record is handed out with its six parts marked, so a receiver that merges it with
  // ApplyChanged takes over everything.
  EXPECT_TRUE(s.model.changed && s.xmtr.changed && s.rcvr.changed && s.rate.changed && s.connection.changed &&
              s.directories.changed);

  // The braces make the argument a plain int, the same type the gets above use for these ids.
  thread.SetParam(int{CONNECT_ACE_HOST}, IIO_PARAM_CONNECTION_TYPE);
  thread.SetParam(std::string("10.0.0.9"), IIO_PARAM_IP_ADDRESS);
  thread.SetParam(int{INSTR_AD9986}, IIO_PARAM_MODEL);
  EXPECT_EQ(Settings().connection.type, CONNECT_ACE_HOST);
  EXPECT_EQ(Settings().connection.ipAddress, "10.0.0.9");
  EXPECT_EQ(Settings().model.code, INSTR_AD9986);
  // The single-field sets for connection and model leave the receiver part as it was.
  EXPECT_EQ(Settings().rcvr.channel, 5);

  int mode = 0;
  // Builds the expected call stack, innermost function first and one per line: the handler on the
  // manager thread, then the sender on the caller's side. An error of a waited call thus crosses
  // back to the caller with both halves.
  const auto trail = [](const char* handler, const char* sender) {
    return std::string("CWInstrACEXcvrMgrThread::") + handler + "\nCWUIThread::" + sender + "\n";
  };
  const ExpectedError cases[] = {
      {"get of the IIO receive mode", [&] { thread.GetParam(mode, IIO_PARAM_RCVR_MODE); }, 0,
       "Unknown parameter type.", trail("OnMsgGetParam", "GetParam")},
      {"set of the IIO refills", [&] { thread.SetParam(5, IIO_PARAM_REFILLS); }, 0, "Unknown parameter type.",
       trail("OnMsgSetParam", "SetParam")},
      {"acquisition without a block", [&] { thread.SetParam(std::shared_ptr<CJCArrayTD>(), IIO_PARAM_ACQUIRE); }, 0,
       "Null pointer to pointer to return data.",
       "CWInstrACEXcvr::GetRcvrData\n" + trail("OnMsgSetParam", "SetParam")},
  };
  ExpectErrors(cases);
}

TEST_F(ACEMgrThread, NoWaitSetsAndFailedConnectsAreReported) {
  // The waited set of this same id succeeds in the test above. Without a wait it ends as an
  // unhandled message, and as no caller is there to receive the error, it goes to the reports.
  thread.SetParamNoWait(true, IIO_PARAM_RCVR_ENABLED);
  CWInstrACEXcvrSettings s = SimulatorACESettings(INSTR_AD9081, ace, folder.Path());
  {
    // The simulator lives only to the end of this block. Its host text is kept, so the connect
    // goes to an address where nothing answers any more.
    const AceServiceSimulator gone;
    s.connection.ipAddress = gone.Host();
  }
  thread.SetParam(s, IIO_PARAM_SETTINGS);
  thread.PutMessage(MSG_INSTR_CONNECT);
  // Both reports come from the other thread, so they are awaited before the list is read; their
  // order is that of the two messages.
  ASSERT_TRUE(thread.WaitForReports(2));
  const std::vector<CJError> reports = thread.Reports();
  EXPECT_EQ(reports[0].GetMessage(), "Unhandled message in thread queue.");
  EXPECT_EQ(reports[1].GetMessage(), "Error connecting to ACE.");
  EXPECT_NE(reports[1].GetCallStack().find("CWInstrACEXcvrMgrThread::OnMsgInstrConnect\n"
                                           "CWInstrACEXcvrMgrThread::OnIdle\n"),
            std::string::npos)
      << reports[1].GetCallStack();
  // This set is waited for, so its error reaches the caller and the number of reports stays at
  // two.
  EXPECT_EQ(CatchCJError([this] { Acquire(); }).GetMessage(), "Not connected to ACE.");
  EXPECT_EQ(thread.Reports().size(), 2u);
}

TEST_F(ACEMgrThread, RecallReplacesEverythingAndTheChainIsAnsweredAfterFailures) {
  CWInstrACEXcvrSettings saved = SimulatorACESettings(INSTR_AD9081, ace, folder.Path());
  saved.rcvr.channel = 1;
  thread.SetParam(saved, IIO_PARAM_SETTINGS);
  CJAppSettings settings;
  settings.SetFileName(folder.Path() / "settings.config");
  settings.ResetContents();
  thread.PutMessage(MSG_SAVE_SETTINGS, settings);
  // Waiting here makes sure the file holds channel 1 before the working settings change to channel
  // 3.
  ASSERT_TRUE(port.WaitFor(WM_SAVE_SETTINGS_DONE, Handle(thread)));

  CWInstrACEXcvrSettings changed = saved;
  changed.connection.type = CONNECT_ACE_HOST;
  changed.connection.hostName = "elsewhere";
  changed.directories.aceDirectory = "C:\\exchange";
  changed.rcvr.channel = 3;
  thread.SetParam(changed, IIO_PARAM_SETTINGS);
  thread.PutMessage(MSG_RECALL_SETTINGS, settings);
  ASSERT_TRUE(port.WaitFor(WM_RECALL_SETTINGS_DONE, Handle(thread)));
  const CWInstrACEXcvrSettings recalled = Settings();
  EXPECT_EQ(recalled.connection.type, CONNECT_ACE_IP);
  // An empty host name gets no line in the file, yet the recall must still clear "elsewhere".
  EXPECT_EQ(recalled.connection.hostName, "");
  EXPECT_EQ(recalled.directories.aceDirectory, folder.Path().string());
  EXPECT_EQ(recalled.rcvr.channel, 1);

  CJAppSettings broken;
  // The folder "missing" is never created, so the file can be neither written nor read.
  broken.SetFileName(folder.Path() / "missing" / "settings.config");
  thread.PutMessage(MSG_SAVE_SETTINGS, broken);
  thread.PutMessage(MSG_RECALL_SETTINGS, broken);
  // The earlier save and recall each left one done message, so the count of 2 asks for a second
  // one. It must come even though the work failed, or the sender would wait in vain.
  ASSERT_TRUE(port.WaitFor(WM_SAVE_SETTINGS_DONE, Handle(thread), 2));
  ASSERT_TRUE(port.WaitFor(WM_RECALL_SETTINGS_DONE, Handle(thread), 2));
  ASSERT_TRUE(thread.WaitForReports(2));
  const std::vector<CJError> reports = thread.Reports();
  EXPECT_NE(reports[0].GetCallStack().find("CWInstrACEXcvrMgrThread::OnMsgSaveSettings\n"), std::string::npos);
  EXPECT_NE(reports[1].GetCallStack().find("CWInstrACEXcvrMgrThread::OnMsgRecallSettings\n"), std::string::npos);
}

}  // namespace ace_mgr_thread_test
