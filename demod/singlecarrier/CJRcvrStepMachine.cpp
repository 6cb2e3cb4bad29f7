/*
 * Runs a receiver's steps one call at a time through set-up, start, compute and finish to idle.
 * ComputeIncremental does one step and reports whether to call again; ComputeAll loops over it,
 * looking at the stop flag before each step. The input is held either as an own copy or as a
 * shared snapshot, and the snapshot takes precedence when both exist.
 */
#include "demod/singlecarrier/CJRcvrStepMachine.h"

#include <new>
#include <utility>

#include "core/CJError.h"

CJRcvrStepMachine::CJRcvrStepMachine(std::string receiverName, Steps steps)
    : receiverName_(std::move(receiverName)), steps_(std::move(steps)) {}

CJRcvrStepMachine::~CJRcvrStepMachine() = default;

void CJRcvrStepMachine::SetInputData(CJSnapshot<CJCArrayTD> block) {
  if (input_ != nullptr) input_->Clear();
  sharedInput_ = std::move(block);
}

void CJRcvrStepMachine::SetInputData(const CJCArrayTD* block) {
  // The snapshot has to go first, as GetInput would otherwise keep returning it in place of the
  // new copy.
  sharedInput_.reset();
  try {
    if (input_ == nullptr) {
      input_ = std::make_unique<CJCArrayTD>();
    } else {
      input_->Clear();
    }
    // A null block leaves an emptied copy, not a null pointer, so CheckedInput gets past its first
    // test.
    if (block != nullptr) input_->Set(block);
  } catch (CJError& e) {
    input_->Clear();
    e.AddToCallStack(receiverName_ + "::SetInputData");
    throw;
  } catch (const std::bad_alloc&) {
    if (input_ != nullptr) input_->Clear();
    throw CJError(QERR_ALLOC, receiverName_ + "::SetInputData");
  }
}

void CJRcvrStepMachine::ReleaseInput() {
  input_.reset();
  sharedInput_.reset();
}

bool CJRcvrStepMachine::ComputeAll() {
  try {
    state_ = State::SetUp;
    do {
      if (stopFlag_ != nullptr && stopFlag_->IsRaised()) {
        state_ = State::Idle;
        stage_ = 0;
        throw CJStopped{};
      }
      CJWorkCheckpoint::Pass();
    } while (ComputeIncremental());
    return false;
  }
  CJ_RETHROW_WITH(receiverName_ + "::ComputeAll")
}

bool CJRcvrStepMachine::ComputeIncremental() {
  const std::string context = receiverName_ + "::ComputeIncremental";
  try {
    // Consumed once, and ahead of the switch, so a restart takes effect from any state, idle
    // included.
    if (restart_) {
      restart_ = false;
      state_ = State::SetUp;
    }
    switch (state_) {
      case State::SetUp:
        steps_.setUp();
        state_ = State::Start;
        stage_ = 0;
        return true;
      case State::Start:
        stage_ = steps_.configure ? steps_.configure() : 1;
        state_ = State::Compute;
        return true;
      case State::Compute:
        // Tested before runStage, so the finish stage itself is never run. With finishStage 3 and
        // stages in sequence, six calls return true (set-up, start, stages 1 and 2, the change to
        // finish, finish) and the seventh returns false.
        if (stage_ == steps_.finishStage) {
          state_ = State::Finish;
          stage_ = 0;
        } else {
          stage_ = steps_.runStage(stage_);
        }
        return true;
      case State::Finish:
        state_ = State::Idle;
        stage_ = 0;
        return true;
      case State::Idle:
        return false;
    }
    return true;
  } catch (CJError& e) {
    // Once idle, further calls return false until Restart or ComputeAll begins a new run.
    state_ = State::Idle;
    stage_ = 0;
    e.AddToCallStack(context);
    throw;
  } catch (const std::bad_alloc&) {
    state_ = State::Idle;
    stage_ = 0;
    throw CJError(QERR_ALLOC, context);
  }
}

const CJCArrayTD& CJRcvrStepMachine::CheckedInput() const {
  const CJCArrayTD* const input = GetInput();
  if (input == nullptr) throw CJError("No input data supplied.");
  if (input->GetNumPoints() == 0 || input->GetData() == nullptr)
    throw CJError("No valid input data found.");
  return *input;
}
