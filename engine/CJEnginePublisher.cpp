/*
 * Turns a block's figures into results snapshots and window messages. An update builds a new set,
 * usually by copying the current one and replacing one part, and the private Publish makes it the
 * current snapshot and tells the observer. A thread that still holds the earlier snapshot
 * therefore sees no change. The windows are served after that, from the same snapshot, and an
 * unlinked window is skipped.
 */
#include "engine/CJEnginePublisher.h"

#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJOFDMEVMArray.h"
#include "engine/EngineObserver.h"

CJEnginePublisher::CJEnginePublisher(const EngineLinks& links)
    : links_(links), results_(MakeSnapshot(std::make_unique<CJMeasResultsSet>())) {}

void CJEnginePublisher::Publish(std::unique_ptr<CJMeasResultsSet> set) {
  results_ = MakeSnapshot(std::move(set));
  // The new snapshot is already in place here, so an observer that calls GetResults gets the set
  // it was handed.
  if (links_.observer != nullptr) links_.observer->OnResultsPublished(*results_);
}

void CJEnginePublisher::ClearResults() {
  // Without this, ShowResultsSet could put the time-domain figures of the previous run into a set
  // of the new one.
  blockTD_.reset();
  Publish(std::make_unique<CJMeasResultsSet>());
}

void CJEnginePublisher::PublishFailure(const std::string& message) {
  auto set = std::make_unique<CJMeasResultsSet>();
  set->runFailure = message;
  Publish(std::move(set));
}

void CJEnginePublisher::SetBlockFigures(const CJSpectrumMeasResults& spectrum, const CJTDMeasResults& timeDomain) {
  // Kept as well as published, because ShowResultsSet starts from the receiver's set and not from
  // the current one.
  KeepBlockFigures(timeDomain);
  auto set = std::make_unique<CJMeasResultsSet>(*results_);
  set->spectrum = CJSpectrumMeasResults::MakeCopy(&spectrum);
  set->td = CJTDMeasResults::MakeCopy(&timeDomain);
  Publish(std::move(set));
}

void CJEnginePublisher::KeepBlockFigures(const CJTDMeasResults& timeDomain) { blockTD_ = timeDomain; }

void CJEnginePublisher::ShowSpectrumResults() {
  auto set = std::make_unique<CJMeasResultsSet>(*results_);
  // Drops the record of an earlier demodulation; the spectrum and time-domain figures copied with
  // the set stay.
  set->record = std::monostate{};
  Publish(std::move(set));
  SendResults(MEAS_RESULTS_SPECTRUM);
  RepaintResults();
}

void CJEnginePublisher::ShowResults(MeasResultsRecord record, int displayKind) {
  auto set = std::make_unique<CJMeasResultsSet>(*results_);
  set->record = std::move(record);
  Publish(std::move(set));
  SendResults(displayKind);
}

void CJEnginePublisher::ShowResultsSet(const CJMeasResultsSet& receiverSet, int displayKind) {
  auto set = std::make_unique<CJMeasResultsSet>(receiverSet);
  // Until a block's figures have been kept, the receiver's own time-domain part goes out as it is.
  if (blockTD_) set->td = CJTDMeasResults::MakeCopy(&*blockTD_);
  Publish(std::move(set));
  SendResults(displayKind);
}

void CJEnginePublisher::ShowBitErrors(const CJBERMeasResults& counts) {
  // Starts from the current set, so the counts join the record that ShowResults or ShowResultsSet
  // published for this block; called before them, the counts would land beside the previous
  // record.
  auto set = std::make_unique<CJMeasResultsSet>(*results_);
  set->ber = CJBERMeasResults::MakeCopy(&counts);
  Publish(std::move(set));
  Set(WindowId::MeasuredResults, results_, RESULTS_PARAM_RESULTS);
  RepaintResults();
}

void CJEnginePublisher::SendResults(int displayKind) {
  Set(WindowId::MeasuredResults, displayKind, RESULTS_PARAM_KIND);
  Set(WindowId::MeasuredResults, results_, RESULTS_PARAM_RESULTS);
}

void CJEnginePublisher::ClearOFDMDisplays() {
  // The set just sent says what the block measured, its spectrum figures among them; cleared, the
  // table would show nothing of them.
  RepaintResults();
  Send(WindowId::Constellation, MSG_PLOT_CLEAR);
  Send(WindowId::OFDMEVM, MSG_PLOT_CLEAR);
}

CJSnapshot<CJCArrayTD> CJEnginePublisher::SealCopy(const CJCArrayTD& output) {
  std::unique_ptr<CJCArrayTD> copy = outputs_.Take();
  // The block may have carried earlier output, so it is filled before Seal makes it shareable.
  copy->Set(&output);
  return outputs_.Seal(std::move(copy));
}

void CJEnginePublisher::ShowProcessed(const CJSnapshot<CJCArrayTD>& block) {
  // Both windows take the snapshot before either is waited for.
  std::vector<CWUIThread::PendingSet> sent;
  if (CWUIThread* waveform = links_.Window(WindowId::ProcessingWaveform)) {
    sent.push_back(waveform->BeginSetParam(block, SPGM_PARAM_DATA));
  }
  if (CWUIThread* spectrum = links_.Window(WindowId::ProcessingSpectrum)) {
    sent.push_back(spectrum->BeginSetParam(block, SPECTRUM_PARAM_DATA));
  }
  for (CWUIThread::PendingSet& set : sent) set.Wait();
}

void CJEnginePublisher::ShowConstellation(const CJCArray* symbols) {
  if (symbols == nullptr) {
    Send(WindowId::Constellation, MSG_PLOT_CLEAR);
    return;
  }
  // The window gets a copy of its own, since a receiver's symbols are overwritten by its next
  // computation.
  auto copy = std::make_unique<CJCArray>();
  copy->Set(symbols);
  Set(WindowId::Constellation, MakeSnapshot(std::move(copy)), CONST_PARAM_DATA);
}

void CJEnginePublisher::ShowEVM(const CJOFDMEVMArray& evm) {
  auto copy = std::make_unique<CJOFDMEVMArray>();
  copy->Set(&evm.GetTrace1(), &evm.GetTrace2());
  // The signal kind is carried over separately, as Set takes just the two traces.
  copy->SetSignalKind(evm.GetSignalKind());
  Set(WindowId::OFDMEVM, MakeSnapshot(std::move(copy)), EVM_PARAM_EVM_DATA);
}

void CJEnginePublisher::Send(WindowId window, int messageId) {
  if (CWUIThread* thread = links_.Window(window)) thread->PutMessage(messageId);
}
