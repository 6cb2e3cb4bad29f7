#include "demod/singlecarrier/CJRcvrStepMachine.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/CJStopFlag.h"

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
