/*
 * Runs window cores on their own threads and checks what senders and the main window see of them.
 * Requests go in through SetParam, GetParam or PutMessage; answers come back as return values, as
 * thrown CJError objects, as messages recorded by the main window's port, or as reported errors.
 * Since the threads run alongside the test, it waits for a message, an error or a count before it
 * checks a result that arrives later.
 */
#include "plots/CWWindowThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/CJAppSettings.h"
#include "core/threads/TestThread.h"
#include "plots/CWDrawSurface.h"
#include "plots/CWWindowThreadSet.h"
#include "plots/WindowCores.h"
#include "plots/WindowTestSupport.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// A thread is identified in its messages by its address. Taking the base class by reference gives
// the address of the CWUIThread part, whichever derived type is passed.
std::uintptr_t AsParam(const CWUIThread& thread) { return reinterpret_cast<std::uintptr_t>(&thread); }

// A core whose drawing waits at a gate once it is armed, so a test sees what the sender does while
// the window still draws.
class GatedCore final : public CWWindowCore {
 public:
  GatedCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort, Gate& gate, std::atomic<int>& drawn)
      : CWWindowCore(entry, viewPort), gate_(gate), drawn_(drawn) {}

 protected:
  bool OnSetParam(CWGetSetData& request) override {
    // Decided anew by each request that reaches this method, so only a data request makes the next
    // drawing wait. The first frame, drawn before any request, passes freely.
    armed_ = request.GetParamId() == SPGM_PARAM_DATA;
    return armed_;
  }
  void Paint(CWDrawSurface& surface, const CJRect& client, bool) override {
    if (armed_) gate_.Pass();
    surface.FillRect(client, 0);
    // Counted after the gate, so a drawing that is still waiting is not included.
    ++drawn_;
  }

 private:
  Gate& gate_;
  std::atomic<int>& drawn_;
  bool armed_ = false;
};

// Both members outlive the threads, which are locals of the test bodies and are destroyed first.
class CWWindowThreadTest : public ::testing::Test {
 protected:
  ReportedErrorsScope reported_;
  RecordingWindowPort mainWindow_;
};

TEST_F(CWWindowThreadTest, FourteenThreadsStartFromTheTableAndReportUnservedIds) {
  CWWindowThreadSet windows(MakeWindowCore);
  windows.Start(mainWindow_);
  std::set<std::string> titles;
  for (const WindowTableEntry& entry : kWindowTable) {
    CWWindowThread& thread = windows.Get(entry.id);
    EXPECT_TRUE(mainWindow_.WaitFor(WM_THREAD_STARTED, AsParam(thread)));
    EXPECT_EQ(mainWindow_.Count(WM_THREAD_STARTED, AsParam(thread)), 1u);
    // A set drops duplicates, so two windows sharing a title would leave it smaller than
    // kNumWindows.
    titles.insert(std::string(thread.GetEntry().title));
  }
  EXPECT_EQ(titles.size(), kNumWindows);

  CWWindowThread& plot = windows.Get(WindowId::InputWaveform);
  CWWindowThread& results = windows.Get(WindowId::MeasuredResults);
  // Sent one after the other: equal errors waiting together would be shown once.
  std::vector<CJError> errors;
  const std::pair<CWWindowThread*, int> unserved[] = {{&plot, 9},    {&plot, 11},    {&plot, 12},
                                                      {&results, 7}, {&results, 8}, {&results, 10}};
  for (const auto& [thread, id] : unserved) {
    thread->PutMessage(id);
    // Waits for one more error than seen so far, so the next message is sent only after the
    // previous one has been reported.
    errors = reported_.errors->WaitFor(errors.size() + 1);
  }
  ASSERT_EQ(errors.size(), 6u);
  int plotErrors = 0;
  for (const CJError& error : errors) {
    EXPECT_EQ(error.GetMessage(), kUnhandledMessageMessage);
    const bool fromPlot = error.GetCallStack() == "CWUIPlotIQThread::OnIdle\n";
    EXPECT_TRUE(fromPlot || error.GetCallStack() == "CWUIMeasResultsThread::OnIdle\n") << error.GetCallStack();
    // Six errors in all with three from the plot leave three for the results window, so neither
    // thread reports for the other.
    plotErrors += fromPlot ? 1 : 0;
  }
  EXPECT_EQ(plotErrors, 3);

  // Both threads serve on.
  plot.SetParam(true, SPGM_PARAM_VISIBLE);
  results.PutMessage(MSG_RESULTS_SHOW, 1);
  bool visible = false;
  plot.GetParam(visible, SPGM_PARAM_VISIBLE);
  EXPECT_TRUE(visible);
  results.GetParam(visible, RESULTS_PARAM_VISIBLE);
  EXPECT_TRUE(visible);
}

TEST_F(CWWindowThreadTest, DataSenderIsReleasedWhileTheCoreStillDraws) {
  // The gate and the counter are declared before the thread because its core holds references to
  // both.
  Gate gate;
  std::atomic<int> drawn{0};
  CWWindowThread thread(GetWindowTableEntry(WindowId::Correlation),
                        [&](const WindowTableEntry& entry, CWWindowViewPort& port) {
                          return std::make_unique<GatedCore>(entry, port, gate, drawn);
                        });
  thread.Start(mainWindow_);
  // The first frame must be finished before the data is sent, so that a count of 1 below means
  // exactly that the second drawing has not ended.
  ASSERT_TRUE(WaitUntil([&] { return drawn.load() == 1; }));  // the first frame

  thread.SetParam(true, SPGM_PARAM_DATA);  // returns although the drawing waits at the gate
  // Shows that the drawing has really begun. Without it, the count of 1 could merely mean that the
  // thread had not got that far.
  EXPECT_TRUE(gate.WaitUntilEntered());
  EXPECT_EQ(drawn.load(), 1);
  gate.Open();
  EXPECT_TRUE(WaitUntil([&] { return drawn.load() == 2; }));
}

// A refused request must throw in the sender's own thread. The call stack then runs from the
// inside out: the core's method, the thread's handler, and last the sender's call.
TEST_F(CWWindowThreadTest, RequestsOutsideTheControllersIdsFailBackToTheSender) {
  CWWindowThread thread(GetWindowTableEntry(WindowId::OFDMEVM), MakeWindowCore);
  thread.Start(mainWindow_);
  const struct {
    const char* what;
    std::function<void()> call;
    std::string trail;
  } cases[] = {
      {"get of the window rectangle",
       [&] {
         CJRect rect;
         thread.GetParam(rect, EVM_PARAM_WINDOW_RECT);
       },
       "CWUIPlotEVM::GetParam\nCWUIPlotEVMThread::OnMsgGetParam\nCWUIThread::GetParam\n"},
      {"set of the parent area", [&] { thread.SetParam(CJRect{}, EVM_PARAM_PARENT_AREA); },
       "CWUIPlotEVM::SetParam\nCWUIPlotEVMThread::OnMsgSetParam\nCWUIThread::SetParam\n"},
      {"set beyond the last id", [&] { thread.SetParam(true, EVM_PARAM_TOOLBAR + 1); },
       "CWUIPlotEVM::SetParam\nCWUIPlotEVMThread::OnMsgSetParam\nCWUIThread::SetParam\n"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached only if the call didn't throw. It records a failure without ending the test, so
      // the remaining cases still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), kUnknownParameterMessage) << c.what;
      EXPECT_EQ(error.GetCallStack(), c.trail) << c.what;
    }
  }
  thread.SetParam(true, EVM_PARAM_EVM_DATA);  // a data id of the window is taken
  // Starts false, so the true expected below has to come from the window, which has its toolbar on
  // without being asked.
  bool toolbar = false;
  thread.GetParam(toolbar, EVM_PARAM_TOOLBAR);
  EXPECT_TRUE(toolbar);
}

// A save that fails must still send WM_SAVE_SETTINGS_DONE, or whoever waits for this window's
// answer would wait on. The failure is reported separately.
TEST_F(CWWindowThreadTest, SaveWithoutPrefixStillAnswersTheSettingsChain) {
  TempFolder folder;
  // Declared before the thread, so the settings outlive it while it handles the save message.
  CJAppSettings settings;
  settings.SetFileName(folder.Path() / "s.config");
  settings.ResetContents();
  CWWindowThread thread(GetWindowTableEntry(WindowId::InputWaveform), MakeWindowCore);
  thread.Start(mainWindow_);
  thread.PutMessage(MSG_SAVE_SETTINGS, settings);
  EXPECT_TRUE(mainWindow_.WaitFor(WM_SAVE_SETTINGS_DONE, AsParam(thread)));
  const std::vector<CJError> errors = reported_.errors->WaitFor(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), "Programming error: Settings prefix string not set.");
  // The message was posted, so no sender's call stands at the end of this stack; it ends in the
  // thread's own OnIdle.
  EXPECT_EQ(errors[0].GetCallStack(),
            "CWUIPlotIQ::SaveSettings\nCWUIPlotIQThread::OnMsgSaveSettings\nCWUIPlotIQThread::OnIdle\n");
}

}  // namespace
