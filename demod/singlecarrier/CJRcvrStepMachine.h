#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "core/CJStopFlag.h"

// The step machine of the FSK, GSM and Bluetooth receivers: each ComputeIncremental does one step
// (set-up, start, one stage, finish) and says whether more remain, so the engine can interleave a
// long demodulation with its other work. The receiver supplies its set-up and its stages; an
// error in any step leaves the machine idle and travels on with the receiver's name on its trail.
class CJRcvrStepMachine {
 public:
  // The state numbers are those the engine shows.
  enum class State : int { SetUp = 1, Start = 2, Compute = 3, Finish = 4, Idle = 5 };

  // The receiver's steps: setUp clears its outputs and makes its blocks; configure (optional, the
  // start step) checks the settings, hands them to the tools and returns the first stage (without
  // it the first stage is 1); runStage does one stage (1 .. finishStage - 1) and returns the next;
  // stage finishStage ends the run.
  struct Steps {
    std::function<void()> setUp;
    std::function<int(int stage)> runStage;
    int finishStage = 0;
    std::function<int()> configure = {};
  };

  CJRcvrStepMachine(const CJRcvrStepMachine&) = delete;
  CJRcvrStepMachine& operator=(const CJRcvrStepMachine&) = delete;

  // Keeps a copy of the block (none for a null block); an error clears the copy and carries
  // "<Receiver>::SetInputData".
  void SetInputData(const CJCArrayTD* block);
  // Keeps the published block itself: nothing is copied, and nobody can change it meanwhile.
  void SetInputData(CJSnapshot<CJCArrayTD> block);
  // Runs set-up and every stage; returns false. Errors carry "<Receiver>::ComputeIncremental" and
  // "<Receiver>::ComputeAll". A stop flag raised before a step ends the run there: the machine goes
  // idle and CJStopped is thrown.
  bool ComputeAll();
  // The flag that ComputeAll looks at between steps (not owned; null, the default: none).
  void SetStopFlag(const CJStopFlag* flag) { stopFlag_ = flag; }
  // One step; true while steps remain.
  bool ComputeIncremental();
  // The next step starts again from set-up.
  void Restart() { restart_ = true; }
  // Lets go of the block given to SetInputData (its copy, or the share of the published block), so
  // that it does not outlive its publication between two blocks.
  void ReleaseInput();

  [[nodiscard]] State GetState() const { return state_; }
  // The current stage while computing, else 0.
  [[nodiscard]] int GetStage() const { return stage_; }

 protected:
  CJRcvrStepMachine(std::string receiverName, Steps steps);
  ~CJRcvrStepMachine();

  // The block given to SetInputData, for the first stage. Errors: "No input data supplied." before
  // any SetInputData, "No valid input data found." for an empty block.
  [[nodiscard]] const CJCArrayTD& CheckedInput() const;
  // The flag given to SetStopFlag, for a stage that runs another machine; null without one.
  [[nodiscard]] const CJStopFlag* GetStopFlag() const { return stopFlag_; }
  // The block given to SetInputData, or null before any; for receivers to which a missing block
  // is no error.
  [[nodiscard]] const CJCArrayTD* GetInput() const {
    return sharedInput_ ? sharedInput_.get() : input_.get();
  }

 private:
  std::string receiverName_;
  Steps steps_;
  bool restart_ = false;
  State state_ = State::Idle;
  int stage_ = 0;
  const CJStopFlag* stopFlag_ = nullptr;
  std::unique_ptr<CJCArrayTD> input_;
  CJSnapshot<CJCArrayTD> sharedInput_;  // in place of input_ when given a snapshot
};
