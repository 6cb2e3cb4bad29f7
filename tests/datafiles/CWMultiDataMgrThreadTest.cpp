/*
 * Drives a data manager thread through its message queue and checks what reaches the caller, the
 * window port and the error reports. Parameter calls wait for the thread's answer, so their
 * failures surface in the calling test. Posted messages answer nobody, so those tests wait for a
 * report or a window message before they check its effects. Files are written to a temporary
 * folder and assigned to numbered slots; a slot needs a name before its header or samples can be
 * had.
 */
#include "datafiles/CWMultiDataMgrThread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "IQBinBytes.h"
#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJModFileInfo.h"
#include "datafiles/CJMultiDataMgr.h"
#include "support/ErrorExpectations.h"
#include "support/RecordingWindowPort.h"
#include "support/ReportingThread.h"
#include "support/TempFolder.h"

namespace {

using ReportingDataMgrThread = ReportingThread<CWMultiDataMgrThread>;

// The port is asked for messages by sender, and the sender is identified by the address of the
// thread object as an integer.
std::uintptr_t Handle(const CWUIThread& thread) { return reinterpret_cast<std::uintptr_t>(&thread); }

class CWMultiDataMgrThreadTest : public ::testing::Test {
 protected:
  // Google Test builds a new fixture for each test, so no slot name, report or recorded window
  // message carries over from one test to the next.
  void SetUp() override { thread_.Start(port_); }

  // An ".iqbin" file of n ramp samples starting at first.
  std::string MakeFile(const char* name, int n, int first) {
    const std::string path = (tmp_.Path() / name).string();
    // Version 2 puts the 1024-byte extra header after the 32-byte one, so the samples start at
    // byte 1056.
    TempFolder::Write(path, iqbin::File(2, iqbin::Ramp(n, first), 1.0e6, 0.25, 915e6));
    return path;
  }

  // Names the slot's file and reads its header, as the engine does before reading.
  void Select(const std::string& path, int slot) {
    thread_.SetParam(path, DATAMGR_PARAM_IQ_FILE_NAME, slot);
    // The info is dropped: the request is made for the header read it causes in the slot.
    CJDataFileInfo info;
    thread_.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, slot);
  }

  // A whole-file read of the slot through the queue.
  CJFileDataRequest ReadWhole(int slot) {
    // The sample count and the change count keep their defaults; with these the tests expect every
    // sample of the file, whatever was named before.
    CJFileDataRequest request;
    request.incremental = false;
    // The thread fills the caller's own request object, so the samples are in it when the call
    // returns.
    thread_.SetParamInOut(request, DATAMGR_PARAM_READ_DATA, slot);
    return request;
  }

  // Members are destroyed in reverse order: the thread goes first, while the port it was started
  // with and the folder holding its files still exist. Keep thread_ last.
  TempFolder tmp_;
  RecordingWindowPort port_;
  ReportingDataMgrThread thread_;
};

TEST_F(CWMultiDataMgrThreadTest, EveryParameterRoundTripsThroughTheQueue) {
  // All slots are filled before any is read back, with values that differ by slot, so a value
  // stored in the wrong slot shows. Slot 2, for example, holds type 9, rate 3.0e6 and centre
  // -5.0e3.
  for (int slot = 0; slot < CJMultiDataMgr::kNumSlots; ++slot) {
    thread_.SetParam(true, DATAMGR_PARAM_FILE_ACTIVE, slot);
    thread_.SetParam(7 + slot, DATAMGR_PARAM_TXT_FILE_TYPE, slot);
    thread_.SetParam(1.0e6 * (slot + 1), DATAMGR_PARAM_TXT_SAMPLE_RATE, slot);
    thread_.SetParam(-2.5e3 * slot, DATAMGR_PARAM_TXT_CENTER_FREQ, slot);
  }
  thread_.SetParam(MakeFile("main.iqbin", 6, 0), DATAMGR_PARAM_IQ_FILE_NAME, 0);
  // Set through slot 3 and read below through slot 1: the flag is expected to be one for all
  // slots.
  thread_.SetParam(true, DATAMGR_PARAM_NORMALIZE, 3);
  for (int slot = 0; slot < CJMultiDataMgr::kNumSlots; ++slot) {
    // The starting values differ from every expected result, so a GetParam that wrote nothing
    // would fail. The centre starts at 1.0 because slot 0 expects zero.
    bool active = false;
    int txtType = 0;
    double rate = 0.0;
    double centre = 1.0;
    thread_.GetParam(active, DATAMGR_PARAM_FILE_ACTIVE, slot);
    thread_.GetParam(txtType, DATAMGR_PARAM_TXT_FILE_TYPE, slot);
    thread_.GetParam(rate, DATAMGR_PARAM_TXT_SAMPLE_RATE, slot);
    thread_.GetParam(centre, DATAMGR_PARAM_TXT_CENTER_FREQ, slot);
    EXPECT_TRUE(active) << slot;
    EXPECT_EQ(txtType, 7 + slot);
    EXPECT_EQ(rate, 1.0e6 * (slot + 1));
    EXPECT_EQ(centre, -2.5e3 * slot);
  }
  std::string name;
  std::string root;
  int type = 0;
  bool normalize = false;
  thread_.GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  thread_.GetParam(root, DATAMGR_PARAM_ROOT_FILE_NAME, 0);
  thread_.GetParam(type, DATAMGR_PARAM_INPUT_FILE_TYPE, 0);
  thread_.GetParam(normalize, DATAMGR_PARAM_NORMALIZE, 1);
  EXPECT_EQ(name, (tmp_.Path() / "main.iqbin").string());
  EXPECT_EQ(root, "main");
  EXPECT_EQ(type, INPUT_FILE_TYPE_IQBIN);
  EXPECT_TRUE(normalize);
  // The string still holds the path of slot 0, so the empty result shows that a slot without a
  // name overwrites it.
  thread_.GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, 2);
  EXPECT_EQ(name, "");

  CJDataFileInfo info;
  thread_.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, 0);
  EXPECT_EQ(info.numSamples, 6);
  EXPECT_EQ(info.sampleRateHz, 1.0e6);
  CJModFileInfo mod;
  thread_.GetParam(mod, DATAMGR_PARAM_MOD_FILE_INFO, 0);
  // A manager used without a thread gives the expected value: the queue must hand over the same
  // info unaltered.
  CJMultiDataMgr direct;
  direct.SetIQFileName((tmp_.Path() / "main.iqbin").string(), 0);
  // The header is read first here too, so both managers have taken the same steps before the
  // comparison.
  static_cast<void>(direct.GetIQFileInfo(0));
  EXPECT_EQ(mod, direct.GetModFileInfo(0));

  const CJFileDataRequest read = ReadWhole(0);
  ASSERT_EQ(read.Samples().GetNumPoints(), 6);
  // The last sample, k = 5, is (5.25, -10).
  EXPECT_EQ(read.Samples().GetData()[5], iqbin::Ramp(6)[5]);
  EXPECT_EQ(read.samplesInFile, 6);
}

// A reader that prepared for the slot's file is told when another file is named, or a file written
// anew at its name: nothing is read, and no error. The same name of an unchanged file again is no new
// file (a client or a dialog that sends its whole configuration once more), and the read goes on.
TEST_F(CWMultiDataMgrThreadTest, AReadForAReplacedFileReadsNothing) {
  Select(MakeFile("first.iqbin", 6, 0), 0);
  std::int64_t changes = -1;
  thread_.GetParam(changes, DATAMGR_PARAM_FILE_CHANGES, 0);
  CJFileDataRequest request;
  // The count ties the request to the file the reader prepared for; a later change of the slot's
  // file makes it outdated.
  request.fileChanges = changes;
  request.sampleCount = 4;
  thread_.SetParamInOut(request, DATAMGR_PARAM_READ_DATA, 0);
  EXPECT_FALSE(request.fileReplaced);
  EXPECT_EQ(request.Samples().GetNumPoints(), 4);
  struct Naming {
    const char* name;
    int writtenSamples;  // the file written at the name first; 0: left as it is
    bool replaced;
  };
  // The rounds build on each other: a new name, the same name with the file untouched, the same
  // name after 9 samples replaced the 8, and last an empty name, which takes the file away.
  for (const Naming n : {Naming{"second.iqbin", 8, true}, Naming{"second.iqbin", 0, false},
                         Naming{"second.iqbin", 9, true}, Naming{"", 0, true}}) {
    SCOPED_TRACE(std::string(n.name) + " " + std::to_string(n.writtenSamples));
    const std::string path = *n.name == '\0' ? std::string() : (tmp_.Path() / n.name).string();
    if (n.writtenSamples > 0) MakeFile(n.name, n.writtenSamples, 100);
    thread_.SetParam(path, DATAMGR_PARAM_IQ_FILE_NAME, 0);
    // A replaced file gets no header request, so the read must notice the replacement by itself,
    // straight after the naming.
    if (!n.replaced) {
      CJDataFileInfo info;
      thread_.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, 0);
    }
    request.sampleCount = 4;
    thread_.SetParamInOut(request, DATAMGR_PARAM_READ_DATA, 0);
    EXPECT_EQ(request.fileReplaced, n.replaced);
    // The request still holds 4 samples from the round before, so 0 also shows that old samples
    // are cleared.
    EXPECT_EQ(request.Samples().GetNumPoints(), n.replaced ? 0 : 4);
    std::int64_t now = -1;
    thread_.GetParam(now, DATAMGR_PARAM_FILE_CHANGES, 0);
    EXPECT_EQ(now > request.fileChanges, n.replaced);
    // The reader catches up with the file now named. Otherwise the second round would still carry
    // the count of first.iqbin and be refused.
    request.fileChanges = now;
  }
  EXPECT_TRUE(thread_.Reports().empty());
}

TEST_F(CWMultiDataMgrThreadTest, ErrorsReachTheCallerWithTheirTrail) {
  // Builds the expected call stack, innermost function first, one per line. An empty first means
  // the handler itself raised the error; the sender's line comes last because the error is passed
  // on to the waiting caller. SetParamInOut shows up as SetParam.
  const auto trail = [](const std::string& first, const char* handler, const char* sender) {
    return first + "CWMultiDataMgrThread::" + handler + "\nCWUIThread::" + sender + "\n";
  };
  int value = 0;
  std::string text;
  CJDataFileInfo info;
  CJModFileInfo mod;
  CJFileDataRequest request;
  // No slot has a file here. The slot numbers 4 and -1 lie just outside the range on either side.
  // The input type and the root name can be read but not set.
  const ExpectedError cases[] = {
      {"info of slot 4", [&] { thread_.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, 4); }, 0,
       "Invalid file index.",
       trail("CJMultiDataMgr::GetIQFileName\n", "OnMsgGetParam", "GetParam")},
      {"type of slot -1", [&] { thread_.GetParam(value, DATAMGR_PARAM_TXT_FILE_TYPE, -1); }, 0,
       "Invalid file index.",
       trail("CJMultiDataMgr::GetTxtFileType\n", "OnMsgGetParam", "GetParam")},
      {"info without name", [&] { thread_.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, 0); }, 0,
       "No input file selected.", trail("", "OnMsgGetParam", "GetParam")},
      // The reference slot's file is chosen apart from the input file: the refusal names it.
      {"reference info without name", [&] { thread_.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, 1); }, 0,
       "No reference file selected.", trail("", "OnMsgGetParam", "GetParam")},
      {"reference read without name", [&] { thread_.SetParamInOut(request, DATAMGR_PARAM_READ_DATA, 1); }, 0,
       "No reference file selected.", trail("", "OnMsgSetParam", "SetParam")},
      {"mod without name", [&] { thread_.GetParam(mod, DATAMGR_PARAM_MOD_FILE_INFO, 0); }, 0,
       "No input file selected.", trail("", "OnMsgGetParam", "GetParam")},
      {"read without name", [&] { thread_.SetParamInOut(request, DATAMGR_PARAM_READ_DATA, 0); }, 0,
       "No input file selected.", trail("", "OnMsgSetParam", "SetParam")},
      {"get of read", [&] { thread_.GetParam(value, DATAMGR_PARAM_READ_DATA, 0); }, 0,
       "Unknown parameter type.", trail("", "OnMsgGetParam", "GetParam")},
      {"get of id 13", [&] { thread_.GetParam(value, 13, 0); }, 0, "Unknown parameter type.",
       trail("", "OnMsgGetParam", "GetParam")},
      {"set of id 0", [&] { thread_.SetParam(1, 0, 0); }, 0, "Unknown parameter type.",
       trail("", "OnMsgSetParam", "SetParam")},
      {"set of input type", [&] { thread_.SetParam(1, DATAMGR_PARAM_INPUT_FILE_TYPE, 0); }, 0,
       "Unknown parameter type.", trail("", "OnMsgSetParam", "SetParam")},
      {"set of root name", [&] { thread_.SetParam(text, DATAMGR_PARAM_ROOT_FILE_NAME, 0); }, 0,
       "Unknown parameter type.", trail("", "OnMsgSetParam", "SetParam")},
  };
  // All cases run against one thread, so each also shows that it still answers after the errors
  // before it.
  ExpectErrors(cases);
}

TEST_F(CWMultiDataMgrThreadTest, UnhandledMessagesAreReportedAndTheThreadGoesOn) {
  // Nobody waits for these three messages, so their errors can only arrive as reports, in the
  // order of posting.
  thread_.SetParamNoWait(true, DATAMGR_PARAM_FILE_ACTIVE, 0);
  thread_.PutMessage(MSG_ENGINE_START);
  thread_.PutMessage(MSG_DATA_OPEN_DATA_FILE, 7);
  ASSERT_TRUE(thread_.WaitForReports(3));
  // Starts as true, so false must come from the thread: the message sent without waiting changed
  // nothing, and the queue still works.
  bool active = true;
  thread_.GetParam(active, DATAMGR_PARAM_FILE_ACTIVE, 0);
  EXPECT_FALSE(active);

  const std::vector<CJError> reports = thread_.Reports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].GetMessage(), "Unhandled message in thread queue.");
  EXPECT_EQ(reports[1].GetMessage(), "Unhandled message in thread queue.");
  EXPECT_EQ(reports[2].GetMessage(), "Invalid file index.");
  // The trail runs up to OnIdle instead of a sender's function, since no caller is waiting.
  EXPECT_NE(reports[2].GetCallStack().find("CWMultiDataMgrThread::OnMsgDataOpenDataFile\n"
                                           "CWMultiDataMgrThread::OnIdle\n"),
            std::string::npos)
      << reports[2].GetCallStack();
  EXPECT_EQ(port_.Count(WM_THREAD_STARTED, Handle(thread_)), 1u);
}

TEST_F(CWMultiDataMgrThreadTest, SettingsDoneIsPostedAlsoAfterAFailingRecall) {
  thread_.SetParam(MakeFile("saved.iqbin", 3, 0), DATAMGR_PARAM_IQ_FILE_NAME, 2);
  CJAppSettings settings;
  settings.SetFileName(tmp_.Path() / "settings.config");
  settings.ResetContents();
  thread_.PutMessage(MSG_SAVE_SETTINGS, settings);
  ASSERT_TRUE(port_.WaitFor(WM_SAVE_SETTINGS_DONE, Handle(thread_)));
  EXPECT_NE(TempFolder::Read(tmp_.Path() / "settings.config").find("DataManager:File 2:Input file"),
            std::string::npos);

  CJAppSettings broken;
  // The folder "missing" is never created, so this recall cannot open its file.
  broken.SetFileName(tmp_.Path() / "missing" / "settings.config");
  thread_.PutMessage(MSG_RECALL_SETTINGS, broken);
  ASSERT_TRUE(port_.WaitFor(WM_RECALL_SETTINGS_DONE, Handle(thread_)));
  // The report is waited for separately, so the test does not depend on which of the two comes
  // first.
  ASSERT_TRUE(thread_.WaitForReports(1));
  EXPECT_NE(thread_.Reports()[0].GetCallStack().find("CWMultiDataMgrThread::OnMsgRecallSettings\n"),
            std::string::npos);

  thread_.PutMessage(MSG_RECALL_SETTINGS, settings);
  // The failed recall has already left one such message; waiting for the second keeps the test
  // from going on before this recall is done.
  ASSERT_TRUE(port_.WaitFor(WM_RECALL_SETTINGS_DONE, Handle(thread_), 2));
  std::string name;
  thread_.GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, 2);
  EXPECT_EQ(name, (tmp_.Path() / "saved.iqbin").string());
}

TEST_F(CWMultiDataMgrThreadTest, TwoClientsReadTheirOwnSlots) {
  // Lengths and starting values differ, so samples from the other slot cannot pass: the last ones
  // are (39.25, -78) in slot 0 and (1024.25, -2048) in slot 1.
  Select(MakeFile("main.iqbin", 40, 0), 0);
  Select(MakeFile("ref.iqbin", 25, 1000), 1);
  // Returns at the first wrong read and leaves *ok false. Each client has its own flag, read only
  // after the join, so no lock is needed.
  const auto client = [&](int slot, int first, int n, bool* ok) {
    for (int k = 0; k < 50; ++k) {
      const CJFileDataRequest read = ReadWhole(slot);
      // The count is compared first, so element n - 1 is touched only when it exists.
      if (read.Samples().GetNumPoints() != n || read.Samples().GetData()[n - 1] !=
                                                     iqbin::Ramp(n, first)[n - 1]) {
        return;
      }
    }
    *ok = true;
  };
  bool ok0 = false;
  bool ok1 = false;
  std::thread a(client, 0, 0, 40, &ok0);
  std::thread b(client, 1, 1000, 25, &ok1);
  a.join();
  b.join();
  EXPECT_TRUE(ok0);
  EXPECT_TRUE(ok1);
}

TEST_F(CWMultiDataMgrThreadTest, TheReferenceSlotReadsWithoutAMainFile) {
  // Slot 0 stays without a name, which must not hold up the reference slot.
  Select(MakeFile("ref.iqbin", 9, 50), kDataMgrReferenceSlot);
  thread_.SetParam(true, DATAMGR_PARAM_FILE_ACTIVE, kDataMgrReferenceSlot);
  const CJFileDataRequest read = ReadWhole(kDataMgrReferenceSlot);
  ASSERT_EQ(read.Samples().GetNumPoints(), 9);
  EXPECT_EQ(read.Samples().GetData()[0], iqbin::Ramp(9, 50)[0]);
}

}  // namespace
