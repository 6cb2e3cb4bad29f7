#include "app/CWKroFrameCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/MainFrameCommands.h"
#include "core/CWThreadQueue.h"
#include "core/ThreadMessages.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "RecordingThread.h"

namespace {

using Log = std::vector<std::string>;

class CWKroFrameCoreTest : public ::testing::Test {
 protected:
  CWKroFrameCoreTest() {
    engine_.Start(port_);
    threads_[Index(AppThreadId::Engine)] = &engine_;
  }
  void Run(const std::vector<int>& commands) {
    for (const int command : commands) EXPECT_TRUE(core_.OnCommand(command));
  }

  RecordingWindowPort port_;
  RecordingThread engine_;
  std::array<CWUIThread*, kNumAppThreads> threads_{};
  CWKroFrameCore core_{threads_, "/tmp/Baseband"};
};

// Start, Pause and Stop as sequences, with what the engine receives and whether the window ends paused.
TEST_F(CWKroFrameCoreTest, RunCommandsDriveTheEngine) {
  const std::string start = "msg " + std::to_string(MSG_ENGINE_START) + " 0";
  const std::string stop = "msg " + std::to_string(MSG_ENGINE_STOP) + " 0";
  const std::string pause = "msg " + std::to_string(MSG_ENGINE_PAUSE) + " 1";
  const std::string resume = "msg " + std::to_string(MSG_ENGINE_PAUSE) + " 0";
  struct Case {
    std::vector<int> commands;
    Log engine;
    bool paused;
  };
  const std::vector<Case> cases{
      {{ID_START}, {start}, false},
      {{ID_PAUSE}, {pause}, true},
      {{ID_PAUSE, ID_PAUSE}, {pause, resume}, false},
      // Start while paused only resumes; a second Start restarts with the engine's selections.
      {{ID_PAUSE, ID_START, ID_START}, {pause, resume, start}, false},
      // Stop while paused also resumes, and leaves the window unpaused.
      {{ID_PAUSE, ID_STOP}, {pause, stop, resume}, false},
      {{ID_STOP}, {stop}, false},
      // A receiver mode or input source goes to the engine, which holds it; Start sends no types.
      {{ID_START, ID_MODE_LTE, ID_START}, {start, "nowait 14 7", start}, false},
      {{ID_INPUT_IIO, ID_START}, {"nowait 15 2", start}, false},
  };
  for (const Case& c : cases) {
    std::array<CWUIThread*, kNumAppThreads> threads{};
    threads[Index(AppThreadId::Engine)] = &engine_;
    CWKroFrameCore core(threads, "");
    for (const int command : c.commands) EXPECT_TRUE(core.OnCommand(command));
    EXPECT_EQ(engine_.Drain(), c.engine) << "commands starting " << c.commands.front();
    EXPECT_EQ(core.IsPaused(), c.paused);
    EXPECT_EQ(core.IsChecked(ID_PAUSE), c.paused);
  }
}

TEST_F(CWKroFrameCoreTest, WithoutAnEngineOnlyPauseToggles) {
  threads_[Index(AppThreadId::Engine)] = nullptr;
  Run({ID_START, ID_STOP, ID_PAUSE});
  EXPECT_TRUE(core_.IsPaused());
  Run({ID_PAUSE, ID_INPUT_ACE});
  EXPECT_FALSE(core_.IsPaused());
  // The engine owns the selection: without it nothing changes.
  EXPECT_EQ(core_.GetInputType(), INPUT_TYPE_FILE);
  EXPECT_TRUE(engine_.Drain().empty());
}

// A mode or input command asks the engine; the buttons show only what the engine reports back.
TEST_F(CWKroFrameCoreTest, SelectionCommandsAskTheEngineAndTheButtonsFollowItsReport) {
  Run({ID_MODE_LTE, ID_INPUT_ACE});
  EXPECT_EQ(engine_.Drain(), (Log{"nowait 14 7", "nowait 15 3"}));
  EXPECT_TRUE(core_.IsChecked(ID_MODE_PSK));
  EXPECT_TRUE(core_.IsChecked(ID_INPUT_FILE));
  core_.OnMessage(WM_SET_RCVR_TYPE, RCVR_TYPE_LTE, 0);
  core_.OnMessage(WM_SET_INPUT_TYPE, INPUT_TYPE_ACE, 0);
  EXPECT_TRUE(core_.IsChecked(ID_MODE_LTE));
  EXPECT_TRUE(core_.IsChecked(ID_INPUT_ACE));
  EXPECT_TRUE(engine_.Drain().empty());
}

// The engine's reports: only receiver types 1 to 12 and input types 1 to 3 are taken; the engine is
// not told back.
TEST_F(CWKroFrameCoreTest, TypeMessagesTakeOnlyKnownTypes) {
  const std::vector<std::pair<int, int>> rcvr{{0, 4}, {1, 1}, {12, 12}, {13, 12}};
  for (const auto& [sent, selected] : rcvr) {
    core_.OnMessage(WM_SET_RCVR_TYPE, static_cast<std::uintptr_t>(sent), 0);
    EXPECT_EQ(core_.GetRcvrType(), selected) << sent;
  }
  EXPECT_TRUE(core_.IsChecked(ID_MODE_STEPPED_SA));
  EXPECT_FALSE(core_.IsChecked(ID_MODE_PSK));
  const std::vector<std::pair<int, int>> input{{0, 1}, {1, 1}, {3, 3}, {4, 3}};
  for (const auto& [sent, selected] : input) {
    core_.OnMessage(WM_SET_INPUT_TYPE, static_cast<std::uintptr_t>(sent), 0);
    EXPECT_EQ(core_.GetInputType(), selected) << sent;
  }
  EXPECT_TRUE(core_.IsChecked(ID_INPUT_ACE));
  EXPECT_TRUE(engine_.Drain().empty());
}

TEST_F(CWKroFrameCoreTest, StatusTextsAndClear) {
  core_.OnStatusText("AD9361", 0);
  core_.OnStatusText("", 1);
  core_.OnStatusText("capture.iqw", 2);
  core_.OnStatusText("running", 4);
  core_.OnStatusText("ignored", 5);
  EXPECT_EQ(core_.GetStatusText(0), "AD9361");
  EXPECT_EQ(core_.GetStatusText(1), " ");
  core_.OnMessage(WM_CLEAR_STATUS, 0, 0);
  for (int pane = 0; pane < 4; ++pane) EXPECT_EQ(core_.GetStatusText(pane), " ");
  EXPECT_EQ(core_.GetStatusText(4), "running");
}

// Dialog commands go to the UI manager with the dialog's number; nothing without one.
TEST_F(CWKroFrameCoreTest, DialogCommandsAskTheUIManager) {
  RecordingThread uiManager;
  uiManager.Start(port_);
  EXPECT_TRUE(core_.OnCommand(ID_PROCESSING_PSK_QAM));
  threads_[Index(AppThreadId::UIManager)] = &uiManager;
  Run({ID_PROCESSING_PSK_QAM, ID_PROCESSING_CFR, ID_FILE_SHOW_ERROR_LOG});
  const std::string show = "msg " + std::to_string(MSG_SHOW_DIALOG) + " ";
  EXPECT_EQ(uiManager.Drain(), (Log{show + "7", show + "32", show + "30"}));
  EXPECT_FALSE(core_.OnCommand(ID_EXIT));
  EXPECT_FALSE(core_.OnCommand(ID_HELP_ABOUT));
}

// The parent area goes to the window threads only once all 22 have started: the last notice hands
// every window the area known then, and each later resize hands the new one, in the fixed order with
// each window kind's parameter id; each thread is configured as its notice arrives.
TEST_F(CWKroFrameCoreTest, SizeForwardingWaitsForAllThreads) {
  std::array<std::unique_ptr<RecordingThread>, kNumAppThreads> all;
  std::array<CWUIThread*, kNumAppThreads> threads{};
  for (std::size_t i = 0; i < kNumAppThreads; ++i) {
    all[i] = std::make_unique<RecordingThread>();
    all[i]->Start(port_);
    threads[i] = all[i].get();
  }
  CWKroFrameCore core(threads, "/data/Baseband");
  const CJRect early{0, 0, 640, 480};
  for (std::size_t i = 0; i < kNumAppThreads; ++i) {
    if (i + 1 == kNumAppThreads) {
      // Nothing was forwarded before the last notice.
      for (auto& thread : all) EXPECT_TRUE(std::ranges::none_of(thread->Drain(), [](const std::string& entry) {
        return entry.starts_with("rect");
      }));
    }
    core.OnSizeChanged(early);
    core.OnMessage(WM_THREAD_STARTED, reinterpret_cast<std::uintptr_t>(threads[i]), 0);
  }
  EXPECT_TRUE(core.AreAllThreadsReady());
  const std::vector<std::pair<AppThreadId, int>> expected{
      {ThreadOfWindow(WindowId::InputWaveform), 5}, {ThreadOfWindow(WindowId::InputSpectrum), 8},
      {ThreadOfWindow(WindowId::InputSpectrum2), 8}, {ThreadOfWindow(WindowId::InputSpectrogram), 5},
      {ThreadOfWindow(WindowId::InputPersistenceSpectrum), 5}, {ThreadOfWindow(WindowId::ProcessingWaveform), 5},
      {ThreadOfWindow(WindowId::ProcessingSpectrum), 8}, {ThreadOfWindow(WindowId::Constellation), 4},
      {ThreadOfWindow(WindowId::OFDMEVM), 6}, {ThreadOfWindow(WindowId::Correlation), 5},
      {ThreadOfWindow(WindowId::InputCCDF), 5}, {ThreadOfWindow(WindowId::InputSweptSpectrum), 7},
      {ThreadOfWindow(WindowId::MeasuredResults), 34}, {ThreadOfWindow(WindowId::ACPRResults), 4}};
  const auto rectOf = [](int param, const CJRect& r) {
    return "rect " + std::to_string(param) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
           std::to_string(r.right) + " " + std::to_string(r.bottom);
  };
  const std::string acprLink = "set 10 handle";
  for (const auto& [id, param] : expected) {
    const Log log = all[Index(id)]->Drain();
    // The area comes last, after the thread's configuration.
    EXPECT_EQ(std::ranges::count(log, rectOf(param, early)), 1) << ::testing::PrintToString(log);
    EXPECT_TRUE(!log.empty() && log.back() == rectOf(param, early)) << ::testing::PrintToString(log);
  }
  EXPECT_EQ(all[Index(ThreadOfWindow(WindowId::InputSweptSpectrum))]->Drain(), Log{});
  EXPECT_EQ(all[Index(AppThreadId::IIOInstrumentManager)]->Drain(), Log{});

  const CJRect later{0, 60, 1000, 700};
  core.OnSizeChanged(later);
  for (const auto& [id, param] : expected) EXPECT_EQ(all[Index(id)]->Drain(), (Log{rectOf(param, later)}));
  EXPECT_TRUE(all[Index(AppThreadId::Engine)]->Drain().empty());
}

// A resize while a window thread is busy with a full queue returns at once: the area waits in the
// thread's GUI channel and arrives after the queued messages, with no error.
TEST_F(CWKroFrameCoreTest, AResizeNeverWaitsOnAFullWindowQueue) {
  CapturedErrors errors;
  std::atomic<bool> getTaken{false};
  std::array<std::unique_ptr<RecordingThread>, kNumAppThreads> all;
  std::array<CWUIThread*, kNumAppThreads> threads{};
  for (std::size_t i = 0; i < kNumAppThreads; ++i) {
    all[i] = std::make_unique<RecordingThread>();
    if (i == Index(ThreadOfWindow(WindowId::Constellation))) all[i]->onGet = [&getTaken](int) { getTaken = true; };
    all[i]->Start(port_);
    threads[i] = all[i].get();
  }
  CWKroFrameCore core(threads, "");
  for (CWUIThread* thread : threads) core.OnMessage(WM_THREAD_STARTED, reinterpret_cast<std::uintptr_t>(thread), 0);
  ASSERT_TRUE(core.AreAllThreadsReady());
  for (auto& thread : all) thread->Drain();
  errors.Take();  // of the start-up recall, which has no settings store here

  RecordingThread& busy = *all[Index(ThreadOfWindow(WindowId::Constellation))];
  busy.HoldGets(true);
  std::atomic<bool> getServed{false};
  std::thread asker([&] {
    bool visible = false;
    busy.GetParam(visible, 2);
    getServed = true;
  });
  // The held get is taken from the queue; then 30 messages fill it.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!getTaken && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  ASSERT_TRUE(getTaken);
  for (int i = 0; i < CWThreadQueue::kCapacity; ++i) busy.PutMessage(MSG_PLOT_DRAW, i);

  CWUIThread::SetRequestTimeLimitOfCallingThread(std::chrono::milliseconds(200));
  core.OnSizeChanged(CJRect{0, 60, 800, 760});
  CWUIThread::SetRequestTimeLimitOfCallingThread(std::chrono::milliseconds(0));
  busy.HoldGets(false);
  asker.join();
  EXPECT_TRUE(getServed);
  const Log log = busy.Drain();
  ASSERT_EQ(log.size(), static_cast<std::size_t>(CWThreadQueue::kCapacity) + 2);
  EXPECT_EQ(log.front(), "get 2");
  EXPECT_EQ(log.back(), "rect 4 0 60 800 760");
  for (const CJError& error : errors.Take()) ADD_FAILURE() << error.GetMessage() << "\n" << error.GetCallStack();
}

}  // namespace
