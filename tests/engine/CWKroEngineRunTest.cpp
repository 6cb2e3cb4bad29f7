// Run control of the engine thread: repeats, pause, stop, restarts and the paced wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EngineRig.h"
#include "PSKTestReceiver.h"
#include "core/CJComplex.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CWKroEngine.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "support/HeapBytesInUse.h"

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
  // Served before the set-up ended: the input was never opened, nothing was read and nothing
  // measured.
  EXPECT_EQ(CountOf(Data(), "msg 15"), 0u);
  EXPECT_EQ(CountReads(Data()), 0u);
  EXPECT_EQ(CountOf(rig_->log.LinesOf(WindowName(WindowId::MeasuredResults)), "set 31 record"), 0u);
}

// Commands queued together are served in the order sent: a stop between two starts ends the first
// run and the second starts again; a pause behind a start holds the run it started.
TEST_F(EngineRun, QueuedStartsStopsAndPausesAreServedInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<int> messages;
    bool paused;
  };
  const Case cases[] = {
      {"start stop start", {MSG_ENGINE_START, MSG_ENGINE_STOP, MSG_ENGINE_START}, false},
      {"start stop stop start", {MSG_ENGINE_START, MSG_ENGINE_STOP, MSG_ENGINE_STOP, MSG_ENGINE_START}, false},
      {"start pause", {MSG_ENGINE_START, MSG_ENGINE_PAUSE}, true},
  };
  Configure(Repeats(REPEAT_TYPE_FIXED, 3));
  int idles = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int iterations = rig_->observer.Iterations();
    {
      const HeldEngine held(*rig_->engine);
      for (const int message : c.messages) rig_->engine->PutMessage(message, message == MSG_ENGINE_PAUSE ? 1 : 0);
    }
    if (c.paused) {
      // The pause holds the run at the end of its first block.
      ASSERT_TRUE(rig_->log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 14", static_cast<std::size_t>(iterations + 1)));
      EXPECT_TRUE(rig_->engine->GetParam(kEnginePause));
      EXPECT_EQ(rig_->engine->GetParam(kEngineState), ENGINE_STATE_RUN);
      EXPECT_EQ(rig_->observer.Iterations(), iterations);
      rig_->engine->PutMessage(MSG_ENGINE_PAUSE, 0);
    }
    ASSERT_TRUE(rig_->WaitForIdle(++idles));
    EXPECT_EQ(rig_->observer.Iterations(), iterations + 3);
  }
  EXPECT_TRUE(rig_->engine->Reports().empty());
}

// A stop served while the engine is idle is not a stop of the next run.
TEST_F(EngineRun, AStopWhileIdleLeavesTheNextContinuousRunGoing) {
  Configure(Repeats(REPEAT_TYPE_CONTINUOUS));
  rig_->engine->PutMessage(MSG_ENGINE_STOP);
  EXPECT_EQ(rig_->engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
  rig_->Start();
  ASSERT_TRUE(rig_->observer.WaitForIterations(3));
  EXPECT_EQ(rig_->engine->GetParam(kEngineState), ENGINE_STATE_RUN);
  rig_->engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_->WaitForIdle(1));
}

namespace {

// The rig's engine keeps 64 samples of a block; decimated by 4, a block is made of 256 samples, read
// as the 64 the input windows show and then streamed in pieces of 16.
constexpr std::int64_t kStopKeptSamples = 64;

struct StopCase {
  const char* name;
  int rcvrType;
  bool decimated;
  // Who holds the engine inside a step of its first iteration, and at which of its log lines.
  bool heldByData;
  std::string holdAt;
  // The block reached the input windows before the stop.
  bool inputShown;
};

class EngineStopDuringAStep : public ::testing::TestWithParam<StopCase> {};

// Segments of the whole 1000-sample file, decimated by 4 or not, measured by the spectrum analyser
// unless the test selects another receiver; returns the engine's settings.
CWKroEngineSettings ConfigureWholeFileRun(EngineRig& rig, int repeatType, bool decimated) {
  CWKroEngineSettings s = Repeats(repeatType);
  s.segmentDurationSec = s.segmentIntervalSec = 1.0;
  rig.engine->SetParam(kEngineSettings, s);
  CJSampleRateMgrSettings processing;
  processing.decimationOn = decimated;
  processing.decimationRate = 4;
  rig.engine->SetParam(kEngineInputProc, processing);
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  return s;
}

}  // namespace

// A stop put while the engine works on a step of an iteration is served when that step ends (or at
// the computation's next look at the stop), and nothing more of the block is read, processed, shown or
// published: the engine goes idle instead.
TEST_P(EngineStopDuringAStep, PublishesNothingMoreOfTheBlock) {
  const StopCase& c = GetParam();
  EngineRig rig(nullptr, nullptr, kStopKeptSamples);
  ConfigureWholeFileRun(rig, REPEAT_TYPE_CONTINUOUS, c.decimated);
  if (c.rcvrType == RCVR_TYPE_PSK) {
    CJPSKRcvrMgrSettings psk = PSKTestReceiver();
    psk.symbolRateSps = 250.0;
    rig.engine->SetParam(kEnginePSK, psk);
  }
  rig.engine->SetParamNoWait(kEngineRcvrType, c.rcvrType);
  RecordingThread& holder =
      c.heldByData ? static_cast<RecordingThread&>(rig.recordingDataManager) : rig.Window(WindowId::InputWaveform);
  const std::string holderName = c.heldByData ? "data" : WindowName(WindowId::InputWaveform);
  holder.HoldAt(c.holdAt);
  rig.Start();
  ASSERT_TRUE(rig.log.WaitFor(holderName, c.holdAt));
  rig.engine->PutMessage(MSG_ENGINE_STOP);
  holder.Release();
  ASSERT_TRUE(rig.WaitForIdle(1));
  EXPECT_TRUE(rig.engine->Reports().empty());
  EXPECT_EQ(rig.observer.Iterations(), 0);
  const auto data = rig.log.LinesOf("data");
  const auto lastRead =
      std::find_if(data.rbegin(), data.rend(), [](const std::string& l) { return l.rfind("read ", 0) == 0; });
  ASSERT_NE(lastRead, data.rend());
  if (c.heldByData) {
    EXPECT_EQ(*lastRead, c.holdAt);
  }
  EXPECT_EQ(rig.Window(WindowId::InputWaveform).Blocks().size(), c.inputShown ? 1u : 0u);
  EXPECT_TRUE(rig.Window(WindowId::ProcessingWaveform).Blocks().empty());
  EXPECT_TRUE(rig.Window(WindowId::Constellation).Symbols().empty());
  EXPECT_EQ(CountOf(rig.log.LinesOf(WindowName(WindowId::MeasuredResults)), "set 31 record"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EngineStopDuringAStep,
    ::testing::Values(StopCase{"WhileTheBlockIsRead", RCVR_TYPE_SPEC_AN, true, true, "read 0 64", false},
                      StopCase{"BetweenStreamedPieces", RCVR_TYPE_SPEC_AN, true, true, "read 64 16", true},
                      StopCase{"WhileTheInputWindowsTakeTheBlock", RCVR_TYPE_SPEC_AN, true, false, "set 1 block", true},
                      StopCase{"BeforeTheReceiverStep", RCVR_TYPE_PSK, false, false, "set 1 block", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A block that a stop kept from being shown and measured is no one's to draw or read: the idle engine
// lets go of it, and holds only what it handed out.
TEST(EngineStopMemory, AStoppedRunKeepsNoBlockItDidNotHandOut) {
  constexpr std::int64_t kSamples = 1 << 20;
  EngineRig rig;
  rig.recordingDataManager.SetFile(kSamples, 1.0e6);
  CWKroEngineSettings s = Repeats(REPEAT_TYPE_SINGLE);
  s.segmentDurationSec = s.segmentIntervalSec = 2.0;
  rig.engine->SetParam(kEngineSettings, s);
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  const std::string read = "read 0 " + std::to_string(kSamples);
  rig.recordingDataManager.HoldAt(read);
  const std::size_t before = HeapBytesInUse();
  rig.Start();
  ASSERT_TRUE(rig.log.WaitFor("data", read));
  rig.engine->PutMessage(MSG_ENGINE_STOP);
  rig.recordingDataManager.Release();
  ASSERT_TRUE(rig.WaitForIdle(1));
  EXPECT_TRUE(rig.Window(WindowId::InputWaveform).Blocks().empty());
  const double heldBlocks = (static_cast<double>(HeapBytesInUse()) - static_cast<double>(before)) /
                            static_cast<double>(sizeof(CJComplex) * kSamples);
  EXPECT_LT(heldBlocks, 0.5);
}

namespace {

// The C library's give-back of free heap pages, counted here instead of run: the engine's heap gives
// them back through it once a run has stopped.
std::atomic<int> gFreePagesGivenBack{0};

}  // namespace

extern "C" int malloc_trim(std::size_t) noexcept {
  ++gFreePagesGivenBack;
  return 0;
}

namespace {

// A "Single" run of the analyser over a file of four kept blocks behind resampling to a quarter of
// its rate: the engine reads one kept block for the input windows, then streams the file through
// input processing in pieces of a quarter of it, and the resampler passes the thread's checkpoint in
// each piece.
constexpr std::int64_t kStreamKeptSamples = 1 << 16;
constexpr std::int64_t kStreamPieceBytes = sizeof(CJComplex) * kStreamKeptSamples / 4;

struct ReleasedAtExit {
  RecordingThread& holder;
  ~ReleasedAtExit() { holder.Release(); }
};

class EngineStreamedStep : public ::testing::Test {
 protected:
  EngineStreamedStep() {
    rig_.recordingDataManager.SetFile(4 * kStreamKeptSamples, 1.0e6);
    CWKroEngineSettings s = Repeats(REPEAT_TYPE_SINGLE);
    s.segmentDurationSec = s.segmentIntervalSec = 1.0;
    rig_.engine->SetParam(kEngineSettings, s);
    CJSampleRateMgrSettings processing;
    processing.arbResampleOn = true;
    processing.arbResampleOutputRateHz = 0.25e6;
    rig_.engine->SetParam(kEngineInputProc, processing);
    rig_.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  }
  ~EngineStreamedStep() override { rig_.recordingDataManager.Release(); }

  // One whole run, which also makes the transform plans that stay shared by the process; returns its
  // reads in order.
  std::vector<std::string> RunWhole() {
    rig_.RunToIdle();
    std::vector<std::string> reads;
    for (const std::string& line : rig_.log.LinesOf("data")) {
      if (line.rfind("read ", 0) == 0) reads.push_back(line);
    }
    return reads;
  }
  // Starts the next run and returns once the data manager holds it at read, met once before.
  void StartHeldAt(const std::string& read) {
    rig_.recordingDataManager.HoldAt(read);
    rig_.Start();
    ASSERT_TRUE(rig_.log.WaitFor("data", read, 2));
  }
  // The bytes of the blocks that the stand-in windows keep, each counted once.
  std::size_t WindowBlockBytes() {
    std::set<const CJCArrayTD*> blocks;
    std::size_t bytes = 0;
    for (const WindowTableEntry& entry : kWindowTable) {
      for (const auto& block : rig_.Window(entry.id).Blocks()) {
        if (blocks.insert(block.get()).second) {
          bytes += sizeof(CJComplex) * static_cast<std::size_t>(block->GetNumPoints());
        }
      }
    }
    return bytes;
  }

  EngineRig rig_{nullptr, nullptr, kStreamKeptSamples};
};

}  // namespace

// A query that comes while the engine works on a long step is answered at the step's next checkpoint,
// between two pieces of its work: here while the stream's last piece is still being read.
TEST_F(EngineStreamedStep, AQueryIsAnsweredBetweenThePiecesOfAStep) {
  const std::vector<std::string> reads = RunWhole();
  ASSERT_GE(reads.size(), 5u);
  StartHeldAt(reads[1]);
  std::atomic<bool> asking{false};
  auto answer = std::async(std::launch::async, [&] {
    asking = true;
    return rig_.engine->GetParam(kEngineState);
  });
  // Let go of before the answer is waited for at the end, should the test fail first.
  const ReleasedAtExit released{rig_.recordingDataManager};
  while (!asking) std::this_thread::yield();
  rig_.recordingDataManager.Release(reads.back());
  ASSERT_EQ(answer.wait_for(kRigTimeLimit), std::future_status::ready);
  EXPECT_EQ(answer.get(), ENGINE_STATE_RUN);
  rig_.recordingDataManager.Release();
  ASSERT_TRUE(rig_.WaitForIdle(2));
}

// A stop that ends a streamed step leaves input processing's work (the gathered block, the pieces and
// the resampler's set-up) to nobody: the idle engine holds none of it beside the blocks the windows
// were given, and gives the heap's free pages back to the system once.
TEST_F(EngineStreamedStep, AStopLetsGoOfInputProcessingsWorkAndGivesBackTheFreePages) {
  const std::vector<std::string> reads = RunWhole();
  ASSERT_GE(reads.size(), 5u);
  const int givenBack = gFreePagesGivenBack;
  const std::size_t before = HeapBytesInUse();
  const std::size_t windowBytes = WindowBlockBytes();
  StartHeldAt(reads[3]);
  rig_.engine->PutMessage(MSG_ENGINE_STOP);
  rig_.recordingDataManager.Release();
  ASSERT_TRUE(rig_.WaitForIdle(2));
  EXPECT_TRUE(rig_.engine->Reports().empty());
  const double held = static_cast<double>(HeapBytesInUse()) - static_cast<double>(before) -
                      static_cast<double>(WindowBlockBytes() - windowBytes);
  EXPECT_LT(held / kStreamPieceBytes, 0.5);
  EXPECT_EQ(gFreePagesGivenBack, givenBack + 1);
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

namespace {

// The rig's streamed block (see EngineStopDuringAStep): the engine is held at its first streamed
// piece, and the piece after it is read only if the step goes on.
const std::string kIterationRead = "read 0 64";
const std::string kFirstStreamedPiece = "read 64 16";
const std::string kNextStreamedPiece = "read 80 16";

enum class Setting { Changed, Unchanged, Selection };

struct SettingCase {
  const char* name;
  int repeatType;
  Setting setting;
  // A stop follows once the setting has been taken, as a client sends it.
  bool stopBehind;
  // The step went on with its next piece after the setting was put.
  bool stepGoesOn;
  int iterations;
};

class EngineSettingDuringAStep : public ::testing::TestWithParam<SettingCase> {};

}  // namespace

// A setting put while a step works is taken at the step's next look at its queue, and answered there.
// A changed setting cuts the step (a block measured before it is dropped anyway) and sends the run to
// set-up once, so that a stop sent behind it ends the run there, not after the step; the run then
// measures every block to its end. A setting that changed nothing, or a selection, which the running
// measurement does not use, is taken there without cutting the step.
TEST_P(EngineSettingDuringAStep, IsTakenBeforeTheStepEnds) {
  const SettingCase& c = GetParam();
  EngineRig rig(nullptr, nullptr, kStopKeptSamples);
  const CWKroEngineSettings s = ConfigureWholeFileRun(rig, c.repeatType, true);
  rig.recordingDataManager.HoldAt(kFirstStreamedPiece);
  rig.Start();
  ASSERT_TRUE(rig.log.WaitFor("data", kFirstStreamedPiece));
  const int setUps = rig.observer.Entered(ENGINE_STATE_SETUP);
  // Queued before the step goes on, as a client's set waits while the engine works.
  std::optional<CWUIThread::PendingSet> set;
  if (c.setting == Setting::Selection) {
    rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_PSK});
  } else {
    CWKroEngineSettings sent = s;
    if (c.setting == Setting::Changed) sent.segmentDurationSec = 0.5;
    set = rig.engine->BeginSetParam(sent, kEngineSettings.id, kEngineSettings.index);
  }
  // The next block the windows take waits for the stop, so that no block is measured before it, and
  // a step that goes on holds at its next piece until the setting's sender has gone on.
  StandInWindow& input = rig.Window(WindowId::InputWaveform);
  if (c.stopBehind) input.HoldAt("set 1 block");
  rig.recordingDataManager.Release(kNextStreamedPiece);
  if (set) set->Wait();
  if (c.stopBehind) rig.engine->PutMessage(MSG_ENGINE_STOP);
  rig.recordingDataManager.Release();
  input.Release();
  ASSERT_TRUE(rig.WaitForIdle(1));
  EXPECT_TRUE(rig.engine->Reports().empty());
  EXPECT_EQ(rig.observer.Iterations(), c.iterations);
  const auto data = rig.log.LinesOf("data");
  const auto held = std::find(data.begin(), data.end(), kFirstStreamedPiece);
  ASSERT_NE(held, data.end());
  const auto nextRead =
      std::find_if(std::next(held), data.end(), [](const std::string& l) { return l.rfind("read ", 0) == 0; });
  EXPECT_EQ(nextRead != data.end() && *nextRead == kNextStreamedPiece, c.stepGoesOn);
  // Only the changed setting's step was cut and set up again.
  EXPECT_EQ(rig.observer.Entered(ENGINE_STATE_SETUP), setUps + (c.setting == Setting::Changed ? 1 : 0));
  if (!c.stopBehind) {
    EXPECT_EQ(CountOf(data, kIterationRead), static_cast<std::size_t>(c.iterations + (c.stepGoesOn ? 0 : 1)));
  }
  EXPECT_EQ(rig.Window(WindowId::ProcessingWaveform).Blocks().size(), static_cast<std::size_t>(c.iterations));
  if (c.setting == Setting::Selection) {
    EXPECT_EQ(rig.engine->GetParam(kEngineRcvrType), RCVR_TYPE_PSK);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, EngineSettingDuringAStep,
    ::testing::Values(
        SettingCase{"AChangedSettingThenAStop", REPEAT_TYPE_CONTINUOUS, Setting::Changed, true, false, 0},
        SettingCase{"AnUnchangedSettingThenAStop", REPEAT_TYPE_CONTINUOUS, Setting::Unchanged, true, true, 0},
        SettingCase{"AnUnchangedSettingLetsTheStepGoOn", REPEAT_TYPE_SINGLE, Setting::Unchanged, false, true, 1},
        SettingCase{"ASelectionLetsTheStepGoOn", REPEAT_TYPE_SINGLE, Setting::Selection, false, true, 1},
        SettingCase{"AChangedSettingCutsOnlyItsStep", REPEAT_TYPE_FIXED, Setting::Changed, false, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });
