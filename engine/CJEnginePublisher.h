#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/CJSnapshot.h"
#include "core/CWUIThread.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJBlockRecycler.h"
#include "engine/EngineLinks.h"

class CJCArray;
class CJCArrayTD;
class CJOFDMEVMArray;

// What a run publishes of each block besides the block itself: the results set that other threads
// read, and the traffic to the windows. Every results set goes out as a new snapshot that is never
// written again; the receivers' output blocks given to the windows are sealed through a block
// recycler of their own (apart from the input's, whose blocks have other sizes), so their memory
// serves again once the windows let go of them.
class CJEnginePublisher {
 public:
  explicit CJEnginePublisher(const EngineLinks& links);

  // The latest results set.
  [[nodiscard]] const CJSnapshot<CJMeasResultsSet>& GetResults() const { return results_; }
  // An empty set, for a new run.
  void ClearResults();
  // The run ended with an error: a set that holds only its message, which the results queries of
  // remote control answer until the next run.
  void PublishFailure(const std::string& message);
  // The block's spectrum and time-domain figures into the set, published at once; the rest of the
  // set stays.
  void SetBlockFigures(const CJSpectrumMeasResults& spectrum, const CJTDMeasResults& timeDomain);
  // For a receiver that measures the spectrum itself (of its burst or its timeslots): the block's
  // time-domain figures are kept for the receiver's set (ShowResultsSet) and nothing goes out
  // before it, so that one block publishes one set of figures, never the whole block's beside the
  // receiver's own.
  void KeepBlockFigures(const CJTDMeasResults& timeDomain);
  // The set without a demodulation record to the Measured Results window (spectrum display), then
  // repainted.
  void ShowSpectrumResults();
  // A receiver's record in place of the set's one, then the display kind and the set to the Measured
  // Results window (not repainted).
  void ShowResults(MeasResultsRecord record, int displayKind);
  // As ShowResults, for a receiver that measures the spectrum itself: its set in place of the
  // block's, with the block's time-domain figures.
  void ShowResultsSet(const CJMeasResultsSet& receiverSet, int displayKind);
  // Bit-error counts into the set, then the set to the Measured Results window, repainted.
  void ShowBitErrors(const CJBERMeasResults& counts);
  void RepaintResults() { Send(WindowId::MeasuredResults, MSG_RESULTS_REPAINT); }
  // For a block without a frame or reference sequence: Measured Results repainted with the set sent,
  // the constellation and EVM displays cleared.
  void ClearOFDMDisplays();

  // A recycled copy of a receiver's output block, sealed.
  [[nodiscard]] CJSnapshot<CJCArrayTD> SealCopy(const CJCArrayTD& output);
  // The run has ended: no copy is kept for reuse until the next SealCopy.
  void StopKeepingSpares() { outputs_.StopKeepingSpares(); }
  // The block to the processing windows; waits for both.
  void ShowProcessed(const CJSnapshot<CJCArrayTD>& block);
  // A copy of the symbols to "Constellation"; null clears the window.
  void ShowConstellation(const CJCArray* symbols);
  // A copy of both EVM traces to "OFDM EVM".
  void ShowEVM(const CJOFDMEVMArray& evm);

  // To one window, when it is linked.
  void Send(WindowId window, int messageId);
  template <typename T>
  void Set(WindowId window, T&& value, int paramId) {
    if (CWUIThread* thread = links_.Window(window)) thread->SetParam(std::forward<T>(value), paramId);
  }

 private:
  void Publish(std::unique_ptr<CJMeasResultsSet> set);
  void SendResults(int displayKind);

  const EngineLinks& links_;
  CJBlockRecycler outputs_;
  CJSnapshot<CJMeasResultsSet> results_;
  std::optional<CJTDMeasResults> blockTD_;  // the time-domain figures of the block under way
};
