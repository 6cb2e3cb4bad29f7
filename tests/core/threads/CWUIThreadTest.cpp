/*
 * Runs a TestThread against a RecordingWindowPort and checks how a serving thread starts, serves
 * its queue, reports failures and ends. The tests put messages from outside and then wait for a
 * log line, a report, a posted window message or a join before they compare results. Errors thrown
 * by handlers come back through Reports with the call stack they gathered on the way. Where the
 * queue's content must be settled first, a Gate keeps the thread busy until the test opens it.
 */
#include "core/CWUIThread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "core/CJError.h"
#include "core/ThreadMessages.h"
#include "core/CJAppSettings.h"
#include "support/RecordingWindowPort.h"
#include "core/threads/TestThread.h"

namespace {

// The parameter type matters: TestThread has two base classes, and the conversion to CWUIThread
// yields the address of that base, which is the value the port records.
std::uintptr_t Handle(const CWUIThread& thread) { return reinterpret_cast<std::uintptr_t>(&thread); }


TEST(CWUIThreadTest, AnnouncesItselfOnceAndEndsOnQuit) {
  // Declared before the thread so that it is destroyed after it: the TestThread destructor calls
  // Shutdown, and the port must still exist then.
  RecordingWindowPort port;
  TestThread thread;
  thread.AddParam<int>(1, 5);
  thread.Start(port);
  for (int k = 0; k < 3; ++k) thread.PutMessage(TestThread::kMsgLog, k);
  int value = 0;
  thread.GetParam(value, 1);
  EXPECT_EQ(value, 5);
  // Queued behind the log messages, so those are served first and the log is complete after the
  // join.
  thread.PutMessage(MSG_QUIT);
  thread.Join();

  EXPECT_EQ(thread.Log(), (std::vector<std::string>{"msg 0", "msg 1", "msg 2"}));
  EXPECT_EQ(port.Messages(),
            (std::vector<RecordingWindowPort::Posted>{{WM_THREAD_STARTED, Handle(thread), 0}}));
  EXPECT_EQ(thread.InitCount(), 1);
  EXPECT_EQ(thread.ExitCount(), 1);
  EXPECT_TRUE(thread.Reports().empty());
  try {
    thread.PutMessage(TestThread::kMsgLog, 9);
    FAIL() << "put into an ended thread succeeded";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), kThreadEndedMessage);
  }
  EXPECT_FALSE(thread.PostGuiEvent([] {}));
}

TEST(CWUIThreadTest, ReportsFailedMessagesAndGoesOn) {
  struct Case {
    int id;
    const char* message;
  };
  const Case cases[] = {
      {99, "Unhandled message in thread queue."},
      {MSG_ENGINE_START, "Unhandled message in thread queue."},
      {TestThread::kMsgFail, "Handler failed."},
  };
  RecordingWindowPort port;
  TestThread thread;
  thread.Start(port);
  for (const Case& c : cases) thread.PutMessage(c.id);
  // Served after the failing messages on the same thread, so once its line is logged their three
  // reports are already stored.
  thread.PutMessage(TestThread::kMsgLog, 1);
  ASSERT_TRUE(thread.WaitForLog(1));

  const std::vector<CJError> reports = thread.Reports();
  ASSERT_EQ(reports.size(), std::size(cases));
  for (std::size_t k = 0; k < reports.size(); ++k) {
    EXPECT_EQ(reports[k].GetMessage(), cases[k].message);
    EXPECT_EQ(reports[k].GetCallStack(), "CWTestThread::OnThreadMessage\nCWTestThread::OnIdle\n");
  }
  EXPECT_EQ(port.Count(WM_THREAD_STARTED, Handle(thread)), 1u);
}

TEST(CWUIThreadTest, GuiEventsNeverWaitAndInterleaveInArrivalOrder) {
  Gate gate;
  RecordingWindowPort port;
  TestThread thread(&gate);
  thread.Start(port);
  thread.PutMessage(TestThread::kMsgHold);
  // From here the thread takes nothing until the gate opens, so what is queued below stays queued.
  ASSERT_TRUE(gate.WaitUntilEntered());

  // Far more events than the queue holds, posted while the thread is busy: none of them waits.
  std::vector<std::string> expected;
  for (int k = 0; k < 100; ++k) {
    const std::string line = "gui " + std::to_string(k);
    ASSERT_TRUE(thread.PostGuiEvent([&thread, line] { thread.AddLog(line); }));
    expected.push_back(line);
    // Picks 0, 4, ... 96, which makes 25 messages. That stays below the capacity of 30; a put
    // beyond it would wait on a thread that is held until Open.
    if (k % 4 == 0) {
      thread.PutMessage(TestThread::kMsgLog, k);
      expected.push_back("msg " + std::to_string(k));
    }
  }
  gate.Open();
  ASSERT_TRUE(thread.WaitForLog(expected.size()));
  EXPECT_EQ(thread.Log(), expected);
}

// Gets that wait at the head of the queue are answered between the pieces of a long work; one behind
// another message keeps its place and is answered after the work and that message.
TEST(CWUIThreadTest, GetsAtTheHeadOfTheQueueAreAnsweredDuringALongWork) {
  Gate gate;
  RecordingWindowPort port;
  TestThread thread(&gate);
  thread.AddParam<int>(1, 5);
  thread.Start(port);
  thread.PutMessage(TestThread::kMsgWork);
  ASSERT_TRUE(gate.WaitUntilEntered());
  // The queue is otherwise empty, so each get is at its head and OnPass serves it between two
  // pieces of the work.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(thread.GetParam(CWParamKey<int>{1}), 5);
  EXPECT_TRUE(thread.Log().empty());

  thread.PutMessage(TestThread::kMsgLog, 1);
  // Needs its own thread, because the get may wait for the work to end and this thread has yet to
  // open the gate. The log is read right after the answer to show what was served before it.
  // Whether the get is queued before or after Open, "msg 1" is ahead of it.
  auto behind = std::async(std::launch::async, [&thread] {
    const int value = thread.GetParam(CWParamKey<int>{1});
    return std::make_pair(value, thread.Log());
  });
  gate.Open();
  const auto [value, logWhenAnswered] = behind.get();
  EXPECT_EQ(value, 5);
  EXPECT_EQ(logWhenAnswered, (std::vector<std::string>{"work ended", "msg 1"}));
  EXPECT_TRUE(thread.Reports().empty());
}

TEST(CWUIThreadTest, PostsToItselfWithoutWaiting) {
  RecordingWindowPort port;
  TestThread thread;
  thread.Start(port);
  // 120 messages, all put by the thread that also takes them. If its own puts waited at 30, it
  // would block itself for good.
  const int count = 4 * CWThreadQueue::kCapacity;
  thread.PutMessage(TestThread::kMsgPostSelf, count);
  ASSERT_TRUE(thread.WaitForLog(count));
  const std::vector<std::string> log = thread.Log();
  for (int k = 0; k < count; ++k) EXPECT_EQ(log[static_cast<std::size_t>(k)], "msg " + std::to_string(k));
}

TEST(CWUIThreadTest, AnswersTheSettingsChainAlsoAfterAFailure) {
  struct Case {
    int id;
    unsigned done;
    bool fail;
    bool inChain;
    const char* logPrefix;
    const char* handler;
  };
  const Case cases[] = {
      {MSG_SAVE_SETTINGS, WM_SAVE_SETTINGS_DONE, false, true, "save", ""},
      {MSG_SAVE_SETTINGS, WM_SAVE_SETTINGS_DONE, true, true, "save", "CWTestThread::OnMsgSaveSettings"},
      {MSG_RECALL_SETTINGS, WM_RECALL_SETTINGS_DONE, false, true, "recall", ""},
      {MSG_RECALL_SETTINGS, WM_RECALL_SETTINGS_DONE, true, true, "recall",
       "CWTestThread::OnMsgRecallSettings"},
      {MSG_SAVE_SETTINGS, WM_SAVE_SETTINGS_DONE, false, false, "save", ""},
  };
  CJAppSettings settings;
  // The handler logs the address of the settings it receives, so a match shows that the caller's
  // object arrived and not a copy.
  const std::string address = std::to_string(reinterpret_cast<std::uintptr_t>(&settings));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logPrefix + std::string(c.fail ? " failing" : "") + (c.inChain ? "" : " unchained"));
    RecordingWindowPort port;
    TestThread thread;
    thread.SetFailSettings(c.fail);
    thread.SetInSettingsChain(c.inChain);
    thread.Start(port);
    thread.PutMessage(c.id, settings);
    // The handler logs before it throws, so the line appears in the failing cases too.
    ASSERT_TRUE(thread.WaitForLog(1));
    EXPECT_EQ(thread.Log().front(), c.logPrefix + (" " + address));
    if (c.inChain) {
      ASSERT_TRUE(port.WaitFor(c.done, Handle(thread)));
    }
    if (c.fail) {
      ASSERT_TRUE(thread.WaitForReports(1));
    }
    // Comes before the counts so that a second or unwanted done message would already be recorded.
    // The unchained case depends on this, as it has no message to wait for.
    thread.Shutdown();

    EXPECT_EQ(port.Count(c.done, Handle(thread)), c.inChain ? 1u : 0u);
    const std::vector<CJError> reports = thread.Reports();
    ASSERT_EQ(reports.size(), c.fail ? 1u : 0u);
    if (c.fail) {
      EXPECT_EQ(reports[0].GetMessage(), "Settings failed.");
      // The stack goes from the settings handler straight to OnIdle, without the OnThreadMessage
      // entry that other failed messages carry.
      EXPECT_EQ(reports[0].GetCallStack(), c.handler + std::string("\nCWTestThread::OnIdle\n"));
    }
  }
}

TEST(CWUIThreadTest, UnstartedThreadRefusesMessagesAndStartsOnce) {
  RecordingWindowPort port;
  TestThread thread;
  try {
    int value = 0;
    thread.GetParam(value, 1);
    FAIL() << "request to an unstarted thread succeeded";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), "Coding error: Initialize() must be called first.");
    EXPECT_EQ(error.GetCallStack(), "CWThreadQueue::PutMessage\nCWUIThread::GetParam\n");
  }
  thread.Start(port);
  // The refused second start must leave the running thread intact, which the log message below
  // confirms.
  EXPECT_THROW(thread.Start(port), CJError);
  thread.PutMessage(TestThread::kMsgLog, 1);
  ASSERT_TRUE(thread.WaitForLog(1));
}

TEST(CWUIThreadTest, FailedInitialisationEndsTheThreadAndItsRequests) {
  RecordingWindowPort port;
  TestThread thread;
  thread.AddParam<int>(1);
  thread.SetFailInit(true);
  thread.Start(port);
  // Returns without a MSG_QUIT, since the failure in InitInstance ends the thread by itself.
  thread.Join();
  ASSERT_EQ(thread.Reports().size(), 1u);
  EXPECT_EQ(thread.Reports()[0].GetMessage(), "Init failed.");
  // The start is announced only after InitInstance succeeds, so the port has received nothing.
  EXPECT_TRUE(port.Messages().empty());
  int value = 0;
  // Parameter 1 was added above, so the throw comes from the ended thread and not from an unknown
  // id.
  EXPECT_THROW(thread.GetParam(value, 1), CJError);
}

}  // namespace

namespace {

// A bounded join gives up on a thread that is busy past its bound and leaves it running; once the
// thread has ended, it joins.
TEST(CWUIThreadTest, BoundedJoinGivesUpOnABusyThread) {
  RecordingWindowPort port;
  Gate gate;
  TestThread thread(&gate);
  EXPECT_TRUE(thread.JoinFor(std::chrono::milliseconds(0)));  // never started
  thread.Start(port);
  thread.PutMessage(TestThread::kMsgHold);
  ASSERT_TRUE(gate.WaitUntilEntered());
  // Waits behind the held message, so the thread cannot end before Open and the 50 ms join must
  // give up.
  thread.PutMessage(MSG_QUIT);
  EXPECT_FALSE(thread.JoinFor(std::chrono::milliseconds(50)));
  gate.Open();
  EXPECT_TRUE(thread.JoinFor(std::chrono::seconds(20)));
  EXPECT_EQ(thread.ExitCount(), 1);
}

}  // namespace
