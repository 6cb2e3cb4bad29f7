// Run control of the engine thread: repeats, pause, stop, restarts and the paced wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "EngineRig.h"
#include "engine/CWKroEngine.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// Repeats of type, each reading a 0.01 s segment of the 1000-sample rig file every 0.1 s.
CWKroEngineSettings Repeats(int type, int number = 3, float paceSec = 1.0F) {
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = true;
  s.repeatType = type;
  s.repeatNumber = number;
  s.paceSec = paceSec;
  s.segmentDurationSec = 0.01;
  s.segmentIntervalSec = 0.1;
  s.fileValid = true;
  s.useFileStartTime = false;
  s.useFileStopTime = false;
  return s;
}

std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

std::size_t CountReads(const std::vector<std::string>& lines) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("read ", 0) == 0; }));
}

// Holds the engine thread in one of its turns until released, so that what is put meanwhile waits in
// its queue together, as the commands of one remote write do.
class HeldEngine {
 public:
  explicit HeldEngine(CWUIThread& engine) {
    engine.PostGuiEvent([hold = hold_] {
      std::unique_lock lock(hold->lock);
      hold->released.wait(lock, [&] { return hold->go; });
    });
  }
  ~HeldEngine() {
    {
      const std::lock_guard lock(hold_->lock);
      hold_->go = true;
    }
    hold_->released.notify_all();
  }
  HeldEngine(const HeldEngine&) = delete;
  HeldEngine& operator=(const HeldEngine&) = delete;

 private:
  struct Hold {
    std::mutex lock;
    std::condition_variable released;
    bool go = false;
  };
  std::shared_ptr<Hold> hold_ = std::make_shared<Hold>();
};

class EngineRun : public ::testing::Test {
 protected:
  void Configure(const CWKroEngineSettings& settings) {
    rig_->engine->SetParam(kEngineSettings, settings);
    rig_->engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  }
  std::vector<std::string> Data() const { return rig_->log.LinesOf("data"); }
  // The close follows the engine's last step without waiting: wait until the data manager has it.
  void ExpectClosedOnce() {
    ASSERT_TRUE(rig_->log.WaitFor("data", "msg 16"));
    EXPECT_EQ(CountOf(Data(), "msg 16"), 1u);
  }

  std::unique_ptr<EngineRig> rig_ = std::make_unique<EngineRig>();
};

}  // namespace

TEST_F(EngineRun, SingleReadsOnceAndClosesOnce) {
  Configure(Repeats(REPEAT_TYPE_SINGLE));
  rig_->RunToIdle();
  const auto data = Data();
  EXPECT_EQ(CountReads(data), 1u);
  EXPECT_EQ(CountOf(data, "msg 15"), 1u);
  ExpectClosedOnce();
  EXPECT_EQ(rig_->observer.Iterations(), 1);
  EXPECT_EQ(rig_->engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
  EXPECT_TRUE(rig_->engine->Reports().empty());
}

TEST_F(EngineRun, FixedNumberRunsItsRepeats) {
  Configure(Repeats(REPEAT_TYPE_FIXED, 3));
  rig_->RunToIdle();
  EXPECT_EQ(CountReads(Data()), 3u);
  EXPECT_EQ(rig_->observer.Iterations(), 3);
  ExpectClosedOnce();
}

TEST(EngineRunTimed, TimedFixedNumberShowsOneTimingNoticeWithoutWaiting) {
  ScriptedClock clock({1000, 1250});
  EngineRig rig(nullptr, &clock);
  rig.engine->SetParam(kEngineSettings, Repeats(REPEAT_TYPE_TIMED_FIXED, 3));
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  rig.RunToIdle();
  // The engine goes on serving while the notice is up.
  EXPECT_EQ(rig.engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
  const auto messages = rig.presenter->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Timing:\n3 iterations in 0.250 seconds.");
  EXPECT_EQ(messages[0].kind, CJMessageKind::Information);
}

TEST_F(EngineRun, PauseHoldsTheRunAndAStopActsOnlyAfterTheResume) {
  Configure(Repeats(REPEAT_TYPE_CONTINUOUS));
  rig_->Start();
  ASSERT_TRUE(rig_->observer.WaitForIterations(2));
  rig_->engine->PutMessage(MSG_ENGINE_PAUSE, 1);
  rig_->engine->PutMessage(MSG_ENGINE_STOP);
  EXPECT_EQ(rig_->engine->GetParam(kEngineState), ENGINE_STATE_RUN);
  const int held = rig_->observer.Iterations();
  // A running engine keeps its next step queued, so it takes one between any two requests it serves;
  // a paused one takes none.
  for (int request = 0; request < 10; ++request) {
    EXPECT_EQ(rig_->engine->GetParam(kEngineState), ENGINE_STATE_RUN);
  }
  EXPECT_LE(rig_->observer.Iterations(), held + 1);
  rig_->engine->PutMessage(MSG_ENGINE_PAUSE, 0);
  ASSERT_TRUE(rig_->WaitForIdle(1));
  ExpectClosedOnce();
}

TEST_F(EngineRun, TwoStartsInARowStartOneRun) {
  Configure(Repeats(REPEAT_TYPE_SINGLE));
  {
    const HeldEngine held(*rig_->engine);
    rig_->Start();
    rig_->Start();
  }
  ASSERT_TRUE(rig_->WaitForIdle(1));
  EXPECT_EQ(rig_->engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
  EXPECT_EQ(rig_->observer.Entered(ENGINE_STATE_PREPARE), 1);
  EXPECT_EQ(CountReads(Data()), 1u);
}

// A stop taken after a start ends that run however soon it follows: both queued before the run's
// set-up, or the stop followed by a set that sends the run back to set-up before it has stopped.
TEST_F(EngineRun, AStopRightBehindItsStartEndsTheRun) {
  Configure(Repeats(REPEAT_TYPE_CONTINUOUS));
  {
    const HeldEngine held(*rig_->engine);
    rig_->Start();
    rig_->engine->PutMessage(MSG_ENGINE_STOP);
  }
  ASSERT_TRUE(rig_->WaitForIdle(1));
  EXPECT_EQ(rig_->observer.Entered(ENGINE_STATE_PREPARE), 1);
  ExpectClosedOnce();
}

TEST_F(EngineRun, AStopFollowedByARestartingSetStillEndsTheRun) {
  Configure(Repeats(REPEAT_TYPE_CONTINUOUS));
  rig_->Start();
  ASSERT_TRUE(rig_->observer.WaitForIterations(1));
  rig_->engine->PutMessage(MSG_ENGINE_STOP);
  rig_->engine->SetParam(kEngineSettings, Repeats(REPEAT_TYPE_CONTINUOUS, 4));
  ASSERT_TRUE(rig_->WaitForIdle(1));
  ExpectClosedOnce();
}

TEST_F(EngineRun, AStartDuringARunReopensTheInputWithoutClosingIt) {
  Configure(Repeats(REPEAT_TYPE_CONTINUOUS));
  rig_->Start();
  ASSERT_TRUE(rig_->observer.WaitForIterations(1));
  rig_->Start();
  ASSERT_TRUE(rig_->observer.WaitForEntered(ENGINE_STATE_PREPARE, 2));
  ASSERT_TRUE(rig_->log.WaitFor("data", "msg 15", 2));
  EXPECT_EQ(CountOf(Data(), "msg 16"), 0u);
  rig_->engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_->WaitForIdle(1));
  ExpectClosedOnce();
}

// A pace far longer than the test: the engine waits for its next read while requests and the stop
// are served.
TEST_F(EngineRun, APacedWaitServesRequestsAndTheStop) {
  Configure(Repeats(REPEAT_TYPE_CONTINUOUS_PACED, 3, 3600.0F));
  rig_->Start();
  ASSERT_TRUE(rig_->log.WaitFor("data", "read 0 10"));
  EXPECT_EQ(rig_->engine->GetParam(kEngineState), ENGINE_STATE_RUN);
  rig_->engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_->WaitForIdle(1));
  EXPECT_EQ(CountReads(Data()), 1u);
  ExpectClosedOnce();
}

TEST_F(EngineRun, PacedReadsKeepThePace) {
  Configure(Repeats(REPEAT_TYPE_CONTINUOUS_PACED, 3, 0.2F));
  rig_->Start();
  ASSERT_TRUE(rig_->log.WaitFor("data", "read 200 10"));
  rig_->engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_->WaitForIdle(1));
  const auto times = rig_->recordingDataManager.ReadTimes();
  ASSERT_GE(times.size(), 3u);
  for (std::size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(200)) << i;
  }
}

// Shut-down raises the engine's stop and then ends its data sources, which a run may still read
// from: the run ends there without an error. A data manager gone under a run nobody stopped is one.
TEST_F(EngineRun, ADataManagerEndedUnderARunIsAnErrorUnlessTheRunIsStopping) {
  for (const bool stopping : {true, false}) {
    SCOPED_TRACE(stopping ? "stopping" : "running");
    rig_.reset();
    rig_ = std::make_unique<EngineRig>();
    Configure(Repeats(REPEAT_TYPE_CONTINUOUS));
    rig_->Start();
    ASSERT_TRUE(rig_->observer.WaitForIterations(1));
    if (stopping) rig_->engine->RaiseStopFlag();
    rig_->recordingDataManager.Shutdown();
    ASSERT_TRUE(rig_->WaitForIdle(1));
    if (stopping) {
      // Served after the turn that ended the run, and so after anything that turn reported.
      EXPECT_EQ(rig_->engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
      EXPECT_TRUE(rig_->engine->Reports().empty());
    } else {
      ASSERT_TRUE(rig_->engine->WaitForReports(1));
      EXPECT_EQ(rig_->engine->Reports()[0].GetMessage(), kThreadEndedMessage);
    }
  }
}
