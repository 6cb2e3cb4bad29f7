#include "demod/singlecarrier/CJRcvrStepMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/CJStopFlag.h"
#include "core/CJWorkCheckpoint.h"
#include "support/CountingCheckpoint.h"

namespace {

// Three stages that record themselves; the second raises the flag, as a Stop arriving while it runs.
class StoppedInTheMiddle : public CJRcvrStepMachine {
 public:
  explicit StoppedInTheMiddle(CJStopFlag& flag)
      : CJRcvrStepMachine("StoppedInTheMiddle", Steps{[] {},
                                                       [this, &flag](int stage) {
                                                         ran.push_back(stage);
                                                         if (stage == 2 && raiseInStageTwo) flag.Raise();
                                                         return stage + 1;
                                                       },
                                                       4}) {}
  std::vector<int> ran;
  bool raiseInStageTwo = true;
};

}  // namespace

// A stop raised while a stage runs ends the computation when that stage returns: the later stages
// never run, the machine is idle, and without a raised flag the next computation runs them all.
TEST(CJRcvrStepMachine, StopRaisedDuringAStageEndsTheComputationBeforeTheNext) {
  CJStopFlag flag;
  StoppedInTheMiddle machine(flag);
  machine.SetStopFlag(&flag);
  EXPECT_THROW(machine.ComputeAll(), CJStopped);
  EXPECT_EQ(machine.ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(machine.GetState(), CJRcvrStepMachine::State::Idle);
  EXPECT_EQ(machine.GetStage(), 0);

  flag.Lower();
  machine.ran.clear();
  machine.raiseInStageTwo = false;
  EXPECT_FALSE(machine.ComputeAll());
  EXPECT_EQ(machine.ran, (std::vector<int>{1, 2, 3}));
}

// Each step passes the thread's checkpoint before it runs: a receiver's stages, which call tools that
// may pass none, are the pieces between which a worker thread ends the work or answers its queries.
// Ended at the pass before the third stage, the machine has run the first two.
TEST(CJRcvrStepMachine, EachStepPassesTheThreadsCheckpoint) {
  CJStopFlag flag;
  StoppedInTheMiddle machine(flag);
  machine.raiseInStageTwo = false;
  // The stages run by each pass.
  std::vector<std::size_t> ranAtPass;
  CountingCheckpoint counting(0, [&] { ranAtPass.push_back(machine.ran.size()); });
  {
    const CJWorkCheckpoint::Scope scope(counting);
    EXPECT_FALSE(machine.ComputeAll());
  }
  for (const std::size_t stagesRun : {0U, 1U, 2U, 3U}) {
    EXPECT_NE(std::find(ranAtPass.begin(), ranAtPass.end(), stagesRun), ranAtPass.end()) << stagesRun;
  }

  const auto beforeThird = std::find(ranAtPass.begin(), ranAtPass.end(), 2U);
  ASSERT_NE(beforeThird, ranAtPass.end());
  machine.ran.clear();
  CountingCheckpoint stopping(static_cast<int>(beforeThird - ranAtPass.begin()) + 1);
  {
    const CJWorkCheckpoint::Scope scope(stopping);
    EXPECT_THROW(machine.ComputeAll(), CJStopped);
  }
  EXPECT_EQ(machine.ran, (std::vector<int>{1, 2}));
}
