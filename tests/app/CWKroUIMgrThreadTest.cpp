#include "app/CWKroUIMgrThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/UIDialogIds.h"
#include "core/CJAppSettings.h"
#include "core/ThreadMessages.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

namespace {

using UIMgrClock = std::chrono::steady_clock;

class UIMgrThread : public ::testing::Test {
 protected:
  UIMgrThread() { thread_.Start(mainWindow_); }

  // Sends a request and waits until the dialog host has it; false when it never arrives.
  bool Routed(unsigned message, int dialog) {
    const std::size_t before = dialogHost_.Count(message, static_cast<std::uintptr_t>(dialog));
    thread_.PutMessage(message == MSG_SHOW_DIALOG ? MSG_SHOW_DIALOG : MSG_REFRESH_DIALOG, dialog);
    return dialogHost_.WaitFor(message, static_cast<std::uintptr_t>(dialog), before + 1);
  }
  // Sends a request that must fail and returns its error.
  CJError Refused(int messageId, std::int64_t dialog) {
    thread_.PutMessage(messageId, dialog);
    EXPECT_TRUE(errors_.WaitFor(1));
    const std::vector<CJError> errors = errors_.Take();
    return errors.empty() ? CJError() : errors.front();
  }

  CapturedErrors errors_;
  RecordingWindowPort mainWindow_;
  RecordingWindowPort dialogHost_;
  CWKroUIMgrThread thread_{dialogHost_};
};

}  // namespace

// Every number of the table reaches the dialog host; the others fail with the whole trail and the
// thread serves on.
TEST_F(UIMgrThread, ShowRoutesEveryDialogNumberAndRefusesTheOthers) {
  for (int dialog = DLG_ACTIVE_PLOTS; dialog <= DLG_USER_MATH; ++dialog) {
    EXPECT_TRUE(Routed(MSG_SHOW_DIALOG, dialog)) << dialog;
  }
  for (const int dialog : {0, 32, -1}) {
    const CJError error = Refused(MSG_SHOW_DIALOG, dialog);
    EXPECT_EQ(error.GetMessage(), "Unknown dialog type.") << dialog;
    EXPECT_EQ(error.GetCallStack(),
              "CWKroUIMgr::ShowDialog\nCWKroUIMgrThread::OnMsgShowDialog\nCWKroUIMgrThread::OnIdle\n")
        << dialog;
    EXPECT_TRUE(Routed(MSG_SHOW_DIALOG, DLG_REPEAT)) << "after " << dialog;
  }
  // A number beyond int is no dialog's, even where its low bits would be one.
  EXPECT_EQ(Refused(MSG_SHOW_DIALOG, (std::int64_t{1} << 32) + DLG_REPEAT).GetMessage(), "Unknown dialog type.");
  EXPECT_EQ(dialogHost_.Count(MSG_SHOW_DIALOG, DLG_REPEAT), 4u);
}

TEST_F(UIMgrThread, RefreshServesOnlyTheInstrumentBoardDialogs) {
  for (int dialog = 0; dialog <= 32; ++dialog) {
    const bool served = (dialog >= DLG_AD936X && dialog <= DLG_FMCDAQ2) || dialog == DLG_ACE_AD908X ||
                        dialog == DLG_ACE_ADRV9040;
    if (served) {
      EXPECT_TRUE(Routed(MSG_REFRESH_DIALOG, dialog)) << dialog;
      continue;
    }
    const CJError error = Refused(MSG_REFRESH_DIALOG, dialog);
    EXPECT_EQ(error.GetMessage(), "Unknown dialog type.") << dialog;
    EXPECT_EQ(error.GetCallStack(),
              "CWKroUIMgr::RefreshDialog\nCWKroUIMgrThread::OnMsgRefreshDialog\nCWKroUIMgrThread::OnIdle\n")
        << dialog;
  }
}

// The arrangement is posted a second later, and the queue is served meanwhile: with one port for the
// main window and the dialog host, a dialog asked for after the arrangement is routed before it.
TEST(UIMgrThreadArrange, ArrangeWindowsPostsASecondLaterWithoutHoldingTheQueue) {
  CapturedErrors errors;
  RecordingWindowPort port;
  CWKroUIMgrThread thread{port};
  thread.Start(port);
  // Both requests wait in the queue together, however slowly this thread puts them.
  std::mutex lock;
  std::condition_variable released;
  bool go = false;
  thread.PostGuiEvent([&] {
    std::unique_lock hold(lock);
    released.wait(hold, [&] { return go; });
  });
  const UIMgrClock::time_point asked = UIMgrClock::now();
  thread.PutMessage(MSG_ARRANGE_WINDOWS);
  thread.PutMessage(MSG_SHOW_DIALOG, DLG_ACTIVE_PLOTS);
  {
    const std::lock_guard hold(lock);
    go = true;
  }
  released.notify_all();
  ASSERT_TRUE(port.WaitFor(WM_ARRANGE_WINDOWS, 0));
  EXPECT_GE(UIMgrClock::now() - asked, CWKroUIMgrThread::kArrangeDelay);
  const std::vector<RecordingWindowPort::Posted> posted = port.Messages();
  const auto at = [&](unsigned message, std::uintptr_t wParam) {
    return std::find_if(posted.begin(), posted.end(), [&](const RecordingWindowPort::Posted& p) {
      return p.message == message && p.wParam == wParam;
    });
  };
  EXPECT_LT(at(MSG_SHOW_DIALOG, DLG_ACTIVE_PLOTS), at(WM_ARRANGE_WINDOWS, 0));
  EXPECT_TRUE(errors.Take().empty());
}

// The UI manager keeps no settings and never answers the settings chain; other messages are refused.
TEST_F(UIMgrThread, StaysOutOfTheSettingsChain) {
  thread_.PutMessage(MSG_SAVE_SETTINGS, gAppSettings);
  thread_.PutMessage(MSG_RECALL_SETTINGS, gAppSettings);
  EXPECT_EQ(Refused(MSG_PLOT_SHOW, 1).GetMessage(), "Unhandled message in thread queue.");
  EXPECT_EQ(mainWindow_.Count(WM_SAVE_SETTINGS_DONE, reinterpret_cast<std::uintptr_t>(&thread_)), 0u);
  EXPECT_EQ(mainWindow_.Count(WM_RECALL_SETTINGS_DONE, reinterpret_cast<std::uintptr_t>(&thread_)), 0u);
  EXPECT_EQ(mainWindow_.Count(WM_THREAD_STARTED, reinterpret_cast<std::uintptr_t>(&thread_)), 1u);
}
