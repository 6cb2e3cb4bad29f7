#pragma once

#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"

// The engine's manager around one of the frequency-shift-keying receivers (Bluetooth, FSK, GSM).
// Those receivers are step machines of their own, so the manager only checks the block, runs the
// receiver once and gathers the receiver's result records into a results set of its own, of the
// receiver's kind. A missing or empty block is no error: the set stays empty. The manager keeps
// copies of the receiver's outputs, emptied by every computation, so a block that gives none never
// shows the outputs of an earlier one.
template <typename Receiver>
class CJFSKFamilyRcvrMgr : private CJRcvrStepMachine {
 public:
  using CJRcvrStepMachine::ComputeAll;
  using CJRcvrStepMachine::ComputeIncremental;
  using CJRcvrStepMachine::GetState;
  using CJRcvrStepMachine::SetStopFlag;

  // The block to measure next, shared: nothing is copied. Null: the next run gives no results.
  void SetInputData(CJSnapshot<CJCArrayTD> block) { input_ = std::move(block); }
  // Between blocks: lets go of the block and of the copies of the receiver's outputs; the settings
  // and the last results stay.
  void DropBlockWork();

  // The results of the last run: the spectrum record and the demodulation record of the receiver's
  // kind; empty (kind None) after a missing or empty block.
  [[nodiscard]] const CJMeasResultsSet& GetResults() const { return results_; }
  // True when the last run recovered the symbol clock, so that the symbols mean something.
  [[nodiscard]] bool HasValidRecord() const;
  // The block the receiver demodulated (moved to its channel and rate, or cut to its timeslots).
  [[nodiscard]] const CJCArrayTD& GetProcessed() const;
  // The demodulator's symbol output.
  [[nodiscard]] const CJCArrayTD& GetSymbols() const;

 protected:
  explicit CJFSKFamilyRcvrMgr(std::string managerName);
  ~CJFSKFamilyRcvrMgr() = default;

  // The receiver, whose settings are the manager's working settings.
  [[nodiscard]] Receiver& GetReceiver() { return receiver_; }
  [[nodiscard]] const Receiver& GetReceiver() const { return receiver_; }

 private:
  int RunStage(int stage);

  Receiver receiver_;
  CJSnapshot<CJCArrayTD> input_;
  CJMeasResultsSet results_;
  CJCArrayTD processed_;
  CJCArrayTD symbols_;
};
