/*
 * Wraps a frequency-shift-keying receiver in a two-stage machine: one stage checks the block, the
 * next runs the receiver to its end and gathers its outputs. Small overloads hide where the
 * receivers differ, in record type and in the names of their outputs, so one template serves them
 * all. The set-up empties the results and copies before a run, and a stage fills them only after
 * the receiver has finished.
 */
#include "engine/CJFSKFamilyRcvrMgr.h"

#include <utility>
#include <variant>

#include "demod/singlecarrier/CJBTRcvr.h"
#include "demod/singlecarrier/CJFSKRcvr.h"
#include "demod/singlecarrier/CJGSMRcvr.h"

namespace {

enum FSKFamilyStage : int { kFSKFamilyInput = 1, kFSKFamilyReceive = 2, kFSKFamilyDone = 3 };

// The demodulation record of each receiver and where it goes in a results set.
void FSKFamilyCopyRecord(const CJBTRcvr& receiver, CJMeasResultsSet& set) { set.record = receiver.GetBTResults(); }
void FSKFamilyCopyRecord(const CJFSKRcvr& receiver, CJMeasResultsSet& set) { set.record = receiver.GetFSKResults(); }
void FSKFamilyCopyRecord(const CJGSMRcvr& receiver, CJMeasResultsSet& set) {
  // The GSM receiver delivers an FSK record; the wrapper type is what marks it as GSM in the set's
  // variant.
  set.record = CJGSMMeasResults{receiver.GetFSKResults()};
}

const CJCArrayTD& FSKFamilyProcessed(const CJBTRcvr& receiver) { return receiver.GetResampledBurst(); }
// Serves both the FSK and the GSM receiver, which convert to this base; the Bluetooth one has its
// own overload.
const CJCArrayTD& FSKFamilyProcessed(const CJFSKPipeline& receiver) { return receiver.GetProcessedBlock(); }
const CJCArrayTD& FSKFamilySymbols(const CJBTRcvr& receiver) { return receiver.GetHeaderSymbols(); }
const CJCArrayTD& FSKFamilySymbols(const CJFSKPipeline& receiver) { return receiver.GetSymbols(); }

// A receiver output that holds points into the manager's copy, which the set-up emptied.
void FSKFamilyKeepOutput(const CJCArrayTD& output, CJCArrayTD& copy) {
  if (output.GetNumPoints() > 0) copy.Set(&output);
}

}  // namespace

template <typename Receiver>
CJFSKFamilyRcvrMgr<Receiver>::CJFSKFamilyRcvrMgr(std::string managerName)
    : CJRcvrStepMachine(std::move(managerName), Steps{[this] {
                                                        results_.Clear();
                                                        processed_.Clear();
                                                        symbols_.Clear();
                                                      },
                                                      [this](int stage) { return RunStage(stage); }, kFSKFamilyDone}) {}

template <typename Receiver>
void CJFSKFamilyRcvrMgr<Receiver>::DropBlockWork() {
  input_.reset();
  // Chosen at compile time: a receiver without a DropBlockWork of its own must at least release
  // its input, or it would go on holding the shared block.
  if constexpr (requires { receiver_.DropBlockWork(); }) {
    receiver_.DropBlockWork();
  } else {
    receiver_.ReleaseInput();
  }
  processed_.Clear();
  symbols_.Clear();
}

template <typename Receiver>
int CJFSKFamilyRcvrMgr<Receiver>::RunStage(int stage) {
  if (stage == kFSKFamilyInput) {
    // The null test comes first, since the other two read through the pointer.
    const bool usable = input_ != nullptr && input_->GetNumPoints() > 0 && input_->GetData() != nullptr;
    return usable ? kFSKFamilyReceive : kFSKFamilyDone;
  }
  receiver_.SetInputData(input_);
  // The flag is handed on before the run because the receiver is a step machine of its own; this
  // one could stop only between its own stages.
  receiver_.SetStopFlag(GetStopFlag());
  receiver_.ComputeAll();
  // If ComputeAll leaves by an exception, nothing from here on runs and the outputs stay as empty
  // as the set-up left them.
  FSKFamilyKeepOutput(FSKFamilyProcessed(receiver_), processed_);
  FSKFamilyKeepOutput(FSKFamilySymbols(receiver_), symbols_);
  results_.spectrum = CJSpectrumMeasResults::MakeCopy(&receiver_.GetSpectrumResults());
  FSKFamilyCopyRecord(receiver_, results_);
  return kFSKFamilyDone;
}

template <typename Receiver>
bool CJFSKFamilyRcvrMgr<Receiver>::HasValidRecord() const {
  return std::visit(
      [](const auto& record) {
        // A record type without a clockFound member, such as the empty one after a missing block,
        // counts as not valid.
        if constexpr (requires { record.clockFound; }) {
          return record.clockFound;
        } else {
          return false;
        }
      },
      results_.record);
}

template <typename Receiver>
const CJCArrayTD& CJFSKFamilyRcvrMgr<Receiver>::GetProcessed() const {
  return processed_;
}

template <typename Receiver>
const CJCArrayTD& CJFSKFamilyRcvrMgr<Receiver>::GetSymbols() const {
  return symbols_;
}

// The member definitions are visible only here, so another receiver type needs its own line, and
// overloads above that accept it.
template class CJFSKFamilyRcvrMgr<CJBTRcvr>;
template class CJFSKFamilyRcvrMgr<CJFSKRcvr>;
template class CJFSKFamilyRcvrMgr<CJGSMRcvr>;
