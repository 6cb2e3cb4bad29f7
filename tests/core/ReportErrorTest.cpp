#include "core/ReportError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/AppWindowPorts.h"
#include "core/CJError.h"
#include "core/CJErrorLog.h"
#include "core/CJErrorPresenter.h"
#include "core/CJMessage.h"
#include "core/CJPendingErrors.h"
#include "core/CWAppDirectories.h"
#include "platform/CWWindowPort.h"
#include "support/RecordingPresenter.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

struct Posted {
  unsigned message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  friend bool operator==(const Posted&, const Posted&) = default;
};

class RecordingPort : public CWWindowPort {
 public:
  void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
    const std::lock_guard lock(lock_);
    posted_.push_back({message, wParam, lParam});
  }
  std::vector<Posted> Posts() const {
    const std::lock_guard lock(lock_);
    return posted_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<Posted> posted_;
};

CJError MakeError(const char* message, const char* trail) {
  CJError error(message);
  error.AddToCallStack(trail);
  return error;
}

std::vector<CJError> TakeAllPending() {
  std::vector<CJError> taken;
  while (auto error = PendingErrors().TakeNext()) taken.push_back(*error);
  return taken;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

class Reporting : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeAllPending();
    SetErrorPresenter(presenter_);
    gMainWnd = &mainWindow_;
    logFile_ = folder_.Path() / "Error Log.txt";
  }
  void TearDown() override {
    gRemoteClientConnected = false;
    gErrorLogDlg = nullptr;
    gMainWnd = nullptr;
    CJErrorLog::SetFileName({});
    TakeAllPending();
    SetErrorPresenter(nullptr);
  }

  TempFolder folder_;
  std::filesystem::path logFile_;
  std::shared_ptr<RecordingPresenter> presenter_ = std::make_shared<RecordingPresenter>();
  RecordingPort mainWindow_;
  RecordingPort errorLogDialog_;
};

}  // namespace

TEST_F(Reporting, RemoteClientErrorsGoToTheLogAndNotifyOnlyARegisteredDialog) {
  CJErrorLog::SetFileName(logFile_);
  gRemoteClientConnected = true;

  ReportError(MakeError("First.", "A::f"));
  EXPECT_EQ(Count(TempFolder::Read(logFile_), "Time: "), 1u);
  EXPECT_TRUE(errorLogDialog_.Posts().empty());

  gErrorLogDlg = &errorLogDialog_;
  ReportError(MakeError("Second.", "B::g"));
  const std::string log = TempFolder::Read(logFile_);
  EXPECT_EQ(Count(log, "Time: "), 2u);
  EXPECT_TRUE(log.ends_with("Error: Second.\nCall Stack: B::g\n\n\n\n")) << log;
  EXPECT_EQ(errorLogDialog_.Posts(), (std::vector<Posted>{{WM_ERROR_LOG_UPDATED, 0, 0}}));
  EXPECT_EQ(WM_ERROR_LOG_UPDATED, 0x52Cu);

  EXPECT_TRUE(mainWindow_.Posts().empty());
  EXPECT_EQ(presenter_->pendingCalls, 0);
  EXPECT_EQ(PendingErrors().GetCount(), 0u);
}

TEST_F(Reporting, RemoteClientWithoutALogNameDropsTheError) {
  gRemoteClientConnected = true;
  gErrorLogDlg = &errorLogDialog_;
  ReportError(MakeError("Lost.", "A::f"));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
  EXPECT_TRUE(errorLogDialog_.Posts().empty());
  EXPECT_EQ(presenter_->pendingCalls, 0);
  EXPECT_EQ(PendingErrors().GetCount(), 0u);
}

TEST_F(Reporting, LogIsNeverWrittenThroughASymbolicLink) {
  const std::filesystem::path victim = folder_.Path() / "victim.txt";
  TempFolder::Write(victim, "keep");
  std::filesystem::create_symlink(victim, logFile_);
  CJErrorLog::SetFileName(logFile_);
  gRemoteClientConnected = true;
  gErrorLogDlg = &errorLogDialog_;

  ::testing::internal::CaptureStderr();
  ReportError(MakeError("Redirected.", "A::f"));
  const std::string note = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(TempFolder::Read(victim), "keep");
  EXPECT_NE(note.find("Error log could not be written"), std::string::npos);
  EXPECT_EQ(errorLogDialog_.Posts().size(), 1u);
}

TEST_F(Reporting, RecordsOfManyThreadsStayWhole) {
  CJErrorLog::SetFileName(logFile_);
  gRemoteClientConnected = true;
  constexpr int kThreads = 8;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string message = "Thread " + std::to_string(t) + " error " + std::to_string(i) + ".";
        ReportError(MakeError(message.c_str(), "Worker::Step"));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const std::string log = TempFolder::Read(logFile_);
  EXPECT_EQ(Count(log, "Time: "), static_cast<std::size_t>(kThreads * kEach));
  // Each record is exactly its three lines and three empty ones.
  EXPECT_EQ(Count(log, "\nCall Stack: Worker::Step\n\n\n\nTime: "),
            static_cast<std::size_t>(kThreads * kEach - 1));
  EXPECT_EQ(Count(log, "\n"), static_cast<std::size_t>(kThreads * kEach * 6));
}

// Clear empties the named log (never through a link) and refuses without a name; the records
// appended after it start the file again.
TEST_F(Reporting, ClearEmptiesTheLogBetweenRecords) {
  EXPECT_FALSE(CJErrorLog::Clear());
  CJErrorLog::SetFileName(logFile_);
  gRemoteClientConnected = true;
  ReportError(MakeError("Old.", "A::f"));
  ASSERT_FALSE(TempFolder::Read(logFile_).empty());
  EXPECT_TRUE(CJErrorLog::Clear());
  EXPECT_TRUE(std::filesystem::exists(logFile_));
  EXPECT_TRUE(TempFolder::Read(logFile_).empty());
  ReportError(MakeError("New.", "A::f"));
  EXPECT_TRUE(TempFolder::Read(logFile_).starts_with("Time: ")) << TempFolder::Read(logFile_);

  const std::filesystem::path victim = folder_.Path() / "victim.txt";
  TempFolder::Write(victim, "keep");
  std::filesystem::remove(logFile_);
  std::filesystem::create_symlink(victim, logFile_);
  EXPECT_FALSE(CJErrorLog::Clear());
  EXPECT_EQ(TempFolder::Read(victim), "keep");
}

// A client that keeps sending bad commands cannot fill the disk: the log stays under its cap, the
// newest records at its end and the ones just before them in the one older file; Clear empties both.
TEST_F(Reporting, TheLogStaysUnderItsCapKeepingOneOlderFile) {
  CJErrorLog::SetFileName(logFile_);
  gRemoteClientConnected = true;
  const std::filesystem::path older = folder_.Path() / "Error Log.old.txt";
  EXPECT_EQ(CJErrorLog::GetOlderFileName(logFile_), older);
  const std::string padding(10000, 'p');
  constexpr int kRecords = 300;  // nearly three caps' worth
  for (int i = 1; i <= kRecords; ++i) {
    ReportError(MakeError(("Bad command " + std::to_string(i) + " " + padding + ".").c_str(), "A::f"));
    ASSERT_LE(std::filesystem::file_size(logFile_), CJErrorLog::kMaxFileBytes) << i;
  }
  const std::string log = TempFolder::Read(logFile_);
  const std::string olderLog = TempFolder::Read(older);
  EXPECT_LE(olderLog.size(), CJErrorLog::kMaxFileBytes);
  EXPECT_GT(olderLog.size() + log.size(), CJErrorLog::kMaxFileBytes) << "the older file was full when it was moved";
  EXPECT_TRUE(log.ends_with("Error: Bad command 300 " + padding + ".\nCall Stack: A::f\n\n\n\n"));
  // Every record whole, and the two files hold one unbroken run of the newest ones.
  const std::size_t inLog = Count(log, "Time: ");
  const std::size_t inOlder = Count(olderLog, "Time: ");
  ASSERT_GT(inOlder, 0u);
  EXPECT_EQ(Count(log, "\nCall Stack: A::f\n\n\n\n"), inLog);
  EXPECT_EQ(Count(olderLog, "\nCall Stack: A::f\n\n\n\n"), inOlder);
  const int firstInLog = kRecords - static_cast<int>(inLog) + 1;
  const auto numbered = [](int i) { return "Error: Bad command " + std::to_string(i) + " "; };
  EXPECT_NE(log.substr(0, log.find("Time: ", 1)).find(numbered(firstInLog)), std::string::npos);
  EXPECT_NE(olderLog.substr(olderLog.rfind("Time: ")).find(numbered(firstInLog - 1)), std::string::npos)
      << "the older file ends with the record before the log's first";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 2) << "one older file only";

  // A record longer than the cap alone keeps its start and its trail.
  ReportError(MakeError(std::string(3 << 20, 'h').c_str(), "A::f"));
  const std::string huge = TempFolder::Read(logFile_);
  EXPECT_LE(huge.size(), CJErrorLog::kMaxFileBytes);
  EXPECT_TRUE(huge.starts_with("Time: ") && huge.ends_with("hhh\nCall Stack: A::f\n\n\n\n"));
  EXPECT_NE(TempFolder::Read(older).find("Error: Bad command 300 "), std::string::npos);

  EXPECT_TRUE(CJErrorLog::Clear());
  EXPECT_TRUE(TempFolder::Read(logFile_).empty());
  EXPECT_FALSE(std::filesystem::exists(older));
}

TEST_F(Reporting, LogIsNamedOnceInTheUserFolder) {
  ScopedEnv xdg("XDG_CONFIG_HOME", folder_.Path().c_str());
  CWAppDirectories::Initialize();
  CJErrorLog::NameInUserDirectory();
  EXPECT_EQ(CJErrorLog::GetFileName(), CWAppDirectories::GetUserDirectory() / "Error Log.txt");
  CJErrorLog::SetFileName(logFile_);
  CJErrorLog::NameInUserDirectory();
  EXPECT_EQ(CJErrorLog::GetFileName(), logFile_);
}

TEST_F(Reporting, WithoutAClientThePresenterIsToldOnceAndRepeatsCollapse) {
  const CJError repeated = MakeError("Device not responding.", "CWInstr::Read");
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) ReportError(repeated);
    ReportError(MakeError("Other failure.", "CWInstr::Read"));
  });
  worker.join();  // returns although nothing has been shown yet
  EXPECT_EQ(presenter_->pendingCalls, 1);
  EXPECT_EQ(PendingErrors().GetCount(), 2u);
  EXPECT_EQ(PendingErrors().TakeNext(), repeated);
  ReportError(repeated);  // waits behind "Other failure." again; the presenter is still taking errors
  EXPECT_EQ(presenter_->pendingCalls, 1);
  const std::vector<CJError> rest = TakeAllPending();
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].GetMessage(), "Other failure.");
  EXPECT_EQ(rest[1], repeated);

  ReportError(repeated);  // a new run
  EXPECT_EQ(presenter_->pendingCalls, 2);
  EXPECT_TRUE(mainWindow_.Posts().empty());
}

TEST(CJPendingErrors, OnlyEqualCodeMessageAndTrailCollapse) {
  CJPendingErrors pending;
  const CJError base = MakeError("Failed.", "A::f");
  CJError sameAgain = base;
  sameAgain.SetCode(QERR_CUSTOM);
  CJError withCode("Failed.", 4);
  withCode.AddToCallStack("A::f");
  CJError longerTrail = base;
  longerTrail.AddToCallStack("B::g");
  const CJError noTrail("Failed.");
  CJError emptyMessage = base;
  emptyMessage.SetMessage("");

  EXPECT_TRUE(pending.Add(base));
  for (const CJError& distinct : {withCode, longerTrail, noTrail, emptyMessage})
    EXPECT_FALSE(pending.Add(distinct));
  EXPECT_FALSE(pending.Add(sameAgain));  // code 0 set again: still the same error
  EXPECT_EQ(pending.GetCount(), 5u);
}

TEST_F(Reporting, ReportsFromManyThreadsCollapseAndStartOneRun) {
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) ReportError(MakeError("Shared failure.", "Engine::Step"));
      ReportError(MakeError(("Thread " + std::to_string(t) + ".").c_str(), "Engine::Step"));
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(presenter_->pendingCalls, 1);
  EXPECT_EQ(PendingErrors().GetCount(), static_cast<std::size_t>(kThreads + 1));
}

TEST_F(Reporting, StandardErrorPresenterShowsErrorsAndMessagesAtOnce) {
  SetErrorPresenter(nullptr);
  ::testing::internal::CaptureStderr();
  ReportError(MakeError("Disk full.", "CJWriter::Write"));
  ReportError(CJError());
  CJMessage::Show("Timing done.", CJMessage::kWarning);
  const std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(text,
            "Error: Disk full.\nCall Stack: CJWriter::Write\n\n"
            "Error: No error information\nCall Stack: \n"
            "Warning: Timing done.\n");
  EXPECT_EQ(PendingErrors().GetCount(), 0u);
}

// The window's presenter was told of an error but its post is never delivered (the GUI has ended):
// the presenter installed after it shows that error and every later one.
TEST_F(Reporting, ErrorsLeftWithTheLastPresenterGoToTheNextOne) {
  ReportError(MakeError("Closing failed.", "CWKroApp::ShutDown"));
  ASSERT_EQ(presenter_->pendingCalls, 1);
  ::testing::internal::CaptureStderr();
  SetErrorPresenter(nullptr);
  ReportError(MakeError("Thread ended badly.", "CWUIThread::Run"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: Closing failed.\nCall Stack: CWKroApp::ShutDown\n\n"
            "Error: Thread ended badly.\nCall Stack: CWUIThread::Run\n\n");
  EXPECT_EQ(PendingErrors().GetCount(), 0u);
  // Nothing waits: the next presenter is not told.
  SetErrorPresenter(presenter_);
  EXPECT_EQ(presenter_->pendingCalls, 1);
}

TEST_F(Reporting, MessagesGoThroughThePresenter) {
  const struct { int kind; CJMessageKind shown; const char* caption; } kinds[] = {
      {0, CJMessageKind::Information, "Information"}, {1, CJMessageKind::Warning, "Warning"},
      {2, CJMessageKind::Error, "Error"},             {5, CJMessageKind::Information, "Information"},
      {-1, CJMessageKind::Information, "Information"},
  };
  for (const auto& k : kinds) {
    EXPECT_EQ(CJMessage::KindOf(k.kind), k.shown) << k.kind;
    EXPECT_STREQ(CJMessage::CaptionOf(CJMessage::KindOf(k.kind)), k.caption);
  }

  RecordingPort dialog;
  CJMessage message("Refused value.\nEnter 1 to 10.", CJMessage::kError);
  message.Show(&dialog);
  CJMessage::Show("Saved.", 0);
  CJMessage().Show();
  CJMessage::Show("", CJMessage::kError);
  ASSERT_EQ(presenter_->messages.size(), 2u);
  EXPECT_EQ(presenter_->messages[0].text, "Refused value.\nEnter 1 to 10.");
  EXPECT_EQ(presenter_->messages[0].kind, CJMessageKind::Error);
  EXPECT_EQ(presenter_->messages[0].parent, &dialog);
  EXPECT_EQ(presenter_->messages[1].text, "Saved.");
  EXPECT_EQ(presenter_->messages[1].kind, CJMessageKind::Information);
  EXPECT_EQ(presenter_->messages[1].parent, nullptr);
}
