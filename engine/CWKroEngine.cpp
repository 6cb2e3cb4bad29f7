#include "engine/CWKroEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "core/CJMessage.h"
#include "core/CJStopFlag.h"
#include "core/CWUIThread.h"
#include "core/InstrParamIds.h"
#include "core/WindowOrders.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileUtils.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CWKroUserMath.h"
#include "engine/Clock.h"
#include "engine/EngineObserver.h"
#include "instruments/CJInstrADI.h"
#include "platform/CWLargeBlockReserve.h"
#include "platform/CWProcessHeap.h"
#include "platform/CWWindowPort.h"

namespace {

constexpr char kExecute[] = "CWKroEngine::Execute";

// How long a run whose step ended for a changed setting waits before it goes on: far longer than a
// client takes to send its next command once the setting has been taken, even on a busy machine.
constexpr std::int64_t kAfterSettingWaitMs = 100;

// A stretch longer than the kept block, and a block whose resampling lowers its rate, go through
// input processing in pieces of a quarter of the kept block: the pieces, and what the rate changers
// hold of each (the resampler's transforms above all), then stay small beside the kept block they make.
constexpr std::int64_t kStreamPiecesPerKeptBlock = 4;

// Nearest sample, halves away from zero; values beyond any file saturate instead of overflowing.
std::int64_t RoundSample(double x) {
  constexpr double kLimit = 4.0e18;
  if (std::isnan(x)) return 0;
  if (x >= kLimit) return static_cast<std::int64_t>(kLimit);
  if (x <= -kLimit) return -static_cast<std::int64_t>(kLimit);
  return std::llround(x);
}

}  // namespace

CWKroEngine::CWKroEngine(const EngineLinks& links, const CJStopFlag* stopFlag)
    : links_(links),
      clock_(links.clock != nullptr ? *links.clock : SteadyClock::Instance()),
      stopFlag_(stopFlag),
      publisher_(links_) {
  static const CJStopFlag kNeverRaised;
  for (const ReceiverRow& row : ReceiverTable()) {
    receivers_.push_back(row.make != nullptr ? row.make() : nullptr);
    if (receivers_.back()) receivers_.back()->SetStopFlag(stopFlag != nullptr ? *stopFlag : kNeverRaised);
  }
  sampleRateMgr_.SetStopFlag(stopFlag);
  // A run entered without set-up (a state request) runs the default type.
  runRow_ = FindReceiverRow(runRcvrType_);
  runReceiver_ = ReceiverOf(*runRow_);
}

CWKroEngine::~CWKroEngine() = default;

bool CWKroEngine::Execute() {
  try {
    try {
      return Dispatch();
    } catch (const CJStopped&) {
      // Set-up or preparation ended early for a Stop, a Start or a quit on its way (a run's step
      // ends its iteration instead): the state is taken again once that has been served.
      return true;
    } catch (const CJError& error) {
      AbandonRun();
      // Shut-down raises the stop and ends the engine's data sources and windows, which the run may
      // still reach before the engine's own quit is served: that ends the run and is no error.
      if (IsStopFlagRaised() && error.GetMessage() == kThreadEndedMessage) return false;
      // A client that polls the results after its start must learn that none will come.
      publisher_.PublishFailure(error.GetMessage());
      throw;
    } catch (...) {
      AbandonRun();
      throw;
    }
  }
  CJ_RETHROW_WITH(kExecute)
}

bool CWKroEngine::Dispatch() {
  pacedWaitMs_ = 0;
  if (settingsChanged_) {
    settingsChanged_ = false;
    // From idle this begins a new run, which no stop taken before it is for; a run sent back to
    // set-up is still the one that a stop taken during it ends.
    if (state_ == ENGINE_STATE_IDLE) stopRequested_ = false;
    Enter(ENGINE_STATE_SETUP);
    return true;
  }
  switch (state_) {
    case ENGINE_STATE_SETUP:
      return SetUp();
    case ENGINE_STATE_PREPARE:
      return Prepare();
    case ENGINE_STATE_RUN:
      return RunStep();
    case ENGINE_STATE_STOP:
      return StopRun();
    case ENGINE_STATE_IDLE:
      return false;
    default:
      return true;
  }
}

bool CWKroEngine::SetUp() {
  // The pause stays: one given while the run sets up holds it as one given later would.
  settingsChanged_ = false;
  iterationCount_ = 0;
  readRequest_.Reset();
  block_ = MakeSnapshot(std::make_unique<CJCArrayTD>());
  servedBlock_ = block_;
  spectrum_ = MakeSnapshot(std::make_unique<CJFArrayFD>());
  publisher_.ClearResults();

  if (inputType_ < INPUT_TYPE_FILE || inputType_ > INPUT_TYPE_ACE) inputType_ = INPUT_TYPE_FILE;
  // A selection made during the run takes effect here; the new input is opened by the preparation and
  // the old one must not stay open behind it.
  if (inputOpen_ && inputType_ != runInputType_) {
    CloseInput(runInputType_);
    inputOpen_ = false;
  }
  runInputType_ = inputType_;
  runRcvrType_ = rcvrType_;
  const ReceiverRow* row = FindReceiverRow(runRcvrType_);
  if (row == nullptr || !row->startable) throw CJError(kInvalidRcvrTypeMessage);
  runRow_ = row;
  runReceiver_ = ReceiverOf(*row);
  sweepMode_ = row->sweeps ? 2 : 1;
  if (sweepMode_ == 2 && runInputType_ != INPUT_TYPE_IIO) throw CJError(kSweepNeedsIIOMessage);

  ClearWindows(sweepMode_);
  PostClearStatus();
  sampleRateMgr_.SetFreqShiftFirst(true);
  Enter(ENGINE_STATE_PREPARE);
  return true;
}

void CWKroEngine::ClearWindows(int sweepMode) {
  // A sweep feeds its own window alone: the others are emptied as well, so that nothing an earlier
  // run showed in them stays under the sweep as if it were its own.
  if (sweepMode == 2) {
    for (const WindowTableEntry& entry : kWindowTable) {
      if (entry.ranks.setUpClear == kSweepWindowRank) SendWindow(entry.id, MSG_PLOT_CLEAR);
    }
  }
  const int kind = runRow_->displayKind;
  for (const WindowId window : kWindowsByRank<&WindowRanks::setUpClear>) {
    // The results table takes the receiver's layout before it is cleared.
    if (window == WindowId::MeasuredResults && kind != 0) SetWindow(window, kind, RESULTS_PARAM_KIND);
    SendWindow(window, GetWindowTableEntry(window).isResultsWindow ? MSG_RESULTS_CLEAR : MSG_PLOT_CLEAR);
  }
}

bool CWKroEngine::Prepare() {
  // A stop served since the start ends the run before its input is opened.
  if (stopRequested_) {
    Enter(ENGINE_STATE_STOP);
    return true;
  }
  if (CountsBitErrors()) PrepareBitErrors(runRow_->berStandard, runReceiver_->BitsReferenceSuffix());
  if (runReceiver_ != nullptr) runReceiver_->Prepare(publisher_, links_.dataManager);
  CheckRepeats();
  switch (runInputType_) {
    case INPUT_TYPE_IIO:
      PrepareInstrumentInput(Required(links_.iioManager), true);
      break;
    case INPUT_TYPE_ACE:
      PrepareInstrumentInput(Required(links_.aceManager), false);
      break;
    default:
      PrepareFileInput();
      break;
  }
  if (userMathOn_) PrepareUserMath();
  CWLargeBlockReserve::Process().StartKeeping(links_.residentCeilingBytes);
  Enter(ENGINE_STATE_RUN);
  step_ = FirstStep();
  return true;
}

void CWKroEngine::CheckRepeats() {
  if (repeatType_ == 0) repeatType_ = REPEAT_TYPE_SINGLE;
  if (repeatType_ == REPEAT_TYPE_TIMED_FIXED) {
    timingStartMs_ = clock_.TickMs();
    timingStopMs_ = 0;
  }
  const bool fixed = repeatType_ == REPEAT_TYPE_FIXED || repeatType_ == REPEAT_TYPE_TIMED_FIXED;
  if (fixed && repeatNumber_ < 1) throw CJError(kInvalidRepeatsMessage, kExecute);
  if (repeatType_ == REPEAT_TYPE_CONTINUOUS_PACED && paceSec_ <= 0.0F) paceSec_ = 1.0F;
}

void CWKroEngine::PrepareFileInput() {
  const bool repeating = repeatType_ != REPEAT_TYPE_SINGLE;
  if (repeating && !(segmentDurationSec_ > 0.0)) {
    throw CJError(kInvalidSegmentDurationMessage, kExecute);
  }
  if (repeating && segmentIntervalSec_ < 0.0) throw CJError(kInvalidSegmentIntervalMessage, kExecute);

  CWUIThread& dataManager = Required(links_.dataManager);
  // Taken before the file's information: a file named after this is noticed by the first read.
  dataManager.GetParam(readRequest_.fileChanges, DATAMGR_PARAM_FILE_CHANGES, kDataMgrInputSlot);
  CJDataFileInfo info;
  dataManager.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, kDataMgrInputSlot);
  fileSampleCount_ = info.numSamples;
  fileSampleRateHz_ = info.sampleRateHz;
  const std::int64_t n = fileSampleCount_;
  const double r = fileSampleRateHz_;
  // A rate of 0 would turn every time into the first sample and every duration into nothing.
  if (!(r > 0.0) || !std::isfinite(r)) throw CJError(kInvalidSampleRateMessage);

  // The range, segment and interval are clamped to this file for this run only: the user's times
  // stay as set, so the next file, shorter or longer, is read by them and not by this one's limits.
  startSample_ = RoundSample((useFileStartTime_ ? fileStartTimeSec_ : 0.0) * r);
  // Clamped to the last sample, such a range would read one sample, which no measurement takes: the
  // user is told where the range lies instead of what failed on it.
  if (n > 0 && startSample_ >= n) throw CJError(kFileStartPastEndMessage, kExecute);
  if (startSample_ < 0 || n <= 0) startSample_ = 0;
  stopSample_ =
      useFileStopTime_ ? RoundSample(fileStopTimeSec_ * r) : n - 1;
  if (stopSample_ < startSample_) stopSample_ = startSample_ - 1;
  if (stopSample_ >= n) stopSample_ = n - 1;
  const std::int64_t range = stopSample_ - startSample_ + 1;
  // Likewise a range, or a segment of it, too short for a spectrum: refused here, by what leaves it
  // short, rather than by the transform that cannot run on it. A file of unknown length is read as it
  // comes.
  if (n > 0 && range < kMinMeasuredSamples) {
    if (stopSample_ < n - 1) throw CJError(kFileStopLeavesTooFewMessage, kExecute);
    throw CJError(startSample_ > 0 ? kFileStartLeavesTooFewMessage : kFileTooShortMessage, kExecute);
  }
  if (repeating) {
    // A segment longer than the range is the range: wrapped round it, one block would hold the same
    // samples several times over, joins and all.
    segmentSamples_ = std::min(RoundSample(r * segmentDurationSec_), range);
    if (n > 0 && segmentSamples_ < kMinMeasuredSamples) throw CJError(kSegmentTooShortMessage, kExecute);
    intervalSamples_ = RoundSample(r * segmentIntervalSec_);
    // An interval too long for the range, or one shorter than half a sample at this file's rate,
    // still moves on by a sample; only an interval of 0 s reads the same segment again. A segment
    // that is the whole range has nowhere to move to: it is read from the range's start each time.
    const bool beyondTheRange = range < intervalSamples_;
    const bool belowASample = intervalSamples_ == 0 && segmentIntervalSec_ > 0.0;
    if (beyondTheRange && segmentSamples_ == range) {
      intervalSamples_ = range;
    } else if (beyondTheRange || belowASample) {
      intervalSamples_ = 1;
    }
  }
  readPosition_ = startSample_;

  dataManager.PutMessage(MSG_DATA_OPEN_DATA_FILE, kDataMgrInputSlot);
  inputOpen_ = true;
  std::string name;
  dataManager.GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot);
  if (!name.empty()) PostStatusText(CJFileUtils::GetNameWithExtension(name), 2);
}

void CWKroEngine::PrepareInstrumentInput(CWUIThread& manager, bool withRefills) {
  manager.SetParam(false, IIO_PARAM_XMTR_ENABLED);
  manager.SetParam(true, IIO_PARAM_RCVR_ENABLED);
  int model = 0;
  manager.GetParam(model, IIO_PARAM_MODEL);
  if (withRefills && sweepMode_ == 2) runReceiver_->PlanAcquisitions(manager);
  if (withRefills) manager.SetParam(sweepMode_ == 2 ? 5 : 1, IIO_PARAM_REFILLS);
  manager.PutMessage(MSG_INSTR_CONNECT);
  inputOpen_ = true;
  PostStatusText(CJInstrADI::GetModelNameW(model), 0);
  std::string connection;
  manager.GetParam(connection, IIO_PARAM_CONNECTION_TEXT);
  PostStatusText(connection, 1);
}

bool CWKroEngine::StopRun() {
  stopRequested_ = false;
  CloseInput(runInputType_);
  inputOpen_ = false;
  PostClearStatus();
  // The run's blocks are freed by now, but for those the windows still draw, the spare blocks kept
  // for the next read and the next copy of a receiver's output, and what input processing held of a
  // block the stop cut short.
  readRequest_.Reset();
  // A stop that cut an iteration short leaves a block that no window shows and no client may read.
  block_ = servedBlock_;
  sampleRateMgr_.LetGoOfWork();
  recycler_.StopKeepingSpares();
  publisher_.StopKeepingSpares();
  CWLargeBlockReserve::Process().StopKeeping();
  CWProcessHeap::GiveBackFreePages();
  Enter(ENGINE_STATE_IDLE);
  step_ = ENGINE_STEP_NONE;
  return true;
}

void CWKroEngine::AbandonRun() {
  try {
    CloseInput(runInputType_);
    PostClearStatus();
  } catch (const CJError&) {
    // The input's thread has ended (shut-down): nothing is left open to close. The run's own error
    // is the one to report.
  }
  inputOpen_ = false;
  CWLargeBlockReserve::Process().StopKeeping();
  step_ = ENGINE_STEP_NONE;
  Enter(ENGINE_STATE_IDLE);
}

void CWKroEngine::CloseInput(int inputType) {
  switch (inputType) {
    case INPUT_TYPE_IIO:
      if (links_.iioManager != nullptr) links_.iioManager->PutMessage(MSG_INSTR_DISCONNECT);
      break;
    case INPUT_TYPE_ACE:
      if (links_.aceManager != nullptr) links_.aceManager->PutMessage(MSG_INSTR_DISCONNECT);
      break;
    default:
      if (links_.dataManager != nullptr) links_.dataManager->PutMessage(MSG_DATA_CLOSE_DATA_FILE, kDataMgrInputSlot);
      break;
  }
}

bool CWKroEngine::RunStep() {
  // A served stop ends the iteration before its next step; a raised one (its Stop, Start or quit
  // still on the way) before the next step that works on the block or hands it out. Either way
  // nothing of a stopped block is shown or published.
  if (step_ != ENGINE_STEP_END_OF_ITERATION && (stopRequested_ || (IsStopFlagRaised() && !IsInputStep(step_)))) {
    step_ = ENGINE_STEP_END_OF_ITERATION;
  }
  try {
    return AdvanceRun();
  } catch (const CJStopped&) {
    if (IsStopFlagRaised()) {
      // A Stop, a new Start or a quit waits to be served: the rest of the block's work is not worth
      // the wait, and the end of the iteration serves the stop.
      step_ = ENGINE_STEP_END_OF_ITERATION;
    } else {
      // A setting taken during the step changed what the run works with (its set-up comes next), or a
      // stop was asked for: the block's work is dropped and the iteration not counted. The run waits
      // a moment, so that what the setting's sender sends right behind it (a STOP above all) is served
      // before the input is read again.
      if (runReceiver_ != nullptr) runReceiver_->DropBlockWork();
      step_ = FirstStep();
      pacedWaitMs_ = kAfterSettingWaitMs;
    }
    return true;
  }
}

bool CWKroEngine::AdvanceRun() {
  switch (step_) {
    case ENGINE_STEP_FILE_INPUT:
      if (!ReadFromFile()) return RestartWithNewFile();
      step_ = ENGINE_STEP_INPUT_PLOTS;
      return true;
    case ENGINE_STEP_INSTR_INPUT:
      AcquireFromInstrument();
      // A sweep's acquisitions go straight to its receiver, unprocessed: each is a block to hand out.
      if (sweepMode_ == 2) servedBlock_ = block_;
      step_ = sweepMode_ == 2 ? ENGINE_STEP_RECEIVER : ENGINE_STEP_INPUT_PLOTS;
      return true;
    case ENGINE_STEP_INPUT_PLOTS:
      SendInputPlots();
      step_ = ENGINE_STEP_INPUT_PROC;
      return true;
    case ENGINE_STEP_INPUT_PROC:
      if (!ProcessInput()) return RestartWithNewFile();
      step_ = userMathOn_ ? ENGINE_STEP_USER_MATH : ENGINE_STEP_SPEC_MEAS;
      return true;
    case ENGINE_STEP_USER_MATH:
      RunUserMath();
      step_ = ENGINE_STEP_SPEC_MEAS;
      return true;
    case ENGINE_STEP_SPEC_MEAS:
      MeasureSpectrum();
      step_ = runRow_->spectrumResults ? ENGINE_STEP_SPECTRUM_RESULTS : ENGINE_STEP_RECEIVER;
      return true;
    case ENGINE_STEP_SPECTRUM_RESULTS:
      publisher_.ShowSpectrumResults();
      step_ = runReceiver_ != nullptr ? ENGINE_STEP_RECEIVER : ENGINE_STEP_END_OF_ITERATION;
      return true;
    case ENGINE_STEP_RECEIVER:
      // The spare block waits for the next read: beside a receiver's own work, the largest of the
      // iteration, it would only add a block to the peak.
      recycler_.DropSpares();
      runReceiver_->Run(block_);
      step_ = ENGINE_STEP_PUBLISH;
      return true;
    case ENGINE_STEP_PUBLISH:
      step_ = runReceiver_->Publish(publisher_, CountsBitErrors()) ? ENGINE_STEP_BER : ENGINE_STEP_END_OF_ITERATION;
      return true;
    case ENGINE_STEP_BER:
      CountBitErrors();
      step_ = ENGINE_STEP_END_OF_ITERATION;
      return true;
    case ENGINE_STEP_END_OF_ITERATION:
      // The block's outputs are out: what the receiver made for it would otherwise stay beside the
      // next block's input processing, or stay resident while the program is idle.
      if (runReceiver_ != nullptr) runReceiver_->DropBlockWork();
      return EndOfIteration();
    default:
      return true;
  }
}

bool CWKroEngine::RestartWithNewFile() {
  // Another file was named during the run: the run starts again from set-up and opens it, as after
  // a change of the engine's settings.
  inputReplaced_ = false;
  CloseInput(runInputType_);
  inputOpen_ = false;
  Enter(ENGINE_STATE_SETUP);
  return true;
}

bool CWKroEngine::ReadFromFile() {
  try {
    PlanStretch(ReadLimit(fileSampleRateHz_));
    std::int64_t total = 0;
    for (const FileSpan& span : stretch_) total += span.count;
    // A stretch longer than the kept block is streamed through input processing piece by piece;
    // the input windows show its first piece.
    const std::int64_t kept = links_.keptBlockSamples;
    streamedSamples_ = total > kept ? total : 0;
    std::unique_ptr<CJCArrayTD> block = ReadStretch(0, std::min(total, kept));
    if (!block) return false;
    if (repeatType_ == REPEAT_TYPE_SINGLE) {
      Publish(std::move(block));
    } else {
      if (block->GetNumPoints() > 0) Publish(std::move(block));
      readPosition_ += intervalSamples_;
      if (readPosition_ > stopSample_) readPosition_ = startSample_;
    }
    if (repeatType_ == REPEAT_TYPE_CONTINUOUS_PACED) paceStartMs_ = clock_.TickMs();
    return true;
  }
  CJ_RETHROW_WITH("CWKroEngine::ReadFromFile")
}

void CWKroEngine::PlanStretch(std::int64_t limit) {
  stretch_.clear();
  if (repeatType_ == REPEAT_TYPE_SINGLE) {
    stretch_.push_back({readPosition_, std::min(stopSample_ - startSample_ + 1, limit)});
    return;
  }
  // A segment that runs past the end of the range goes on from its start, up to the read limit.
  const std::int64_t segment = std::min(segmentSamples_, limit);
  std::int64_t count = 0;
  std::int64_t p = readPosition_;
  while (count < segment) {
    std::int64_t wanted = segment - count;
    if (p + wanted > stopSample_ + 1) wanted = stopSample_ - p + 1;
    if (wanted < 1) break;
    stretch_.push_back({p, wanted});
    count += wanted;
    p += wanted;
    if (p > stopSample_) p = startSample_;
  }
}

std::unique_ptr<CJCArrayTD> CWKroEngine::ReadStretch(std::int64_t offset, std::int64_t count,
                                                     std::unique_ptr<CJCArrayTD> fill) {
  CWUIThread& dataManager = Required(links_.dataManager);
  // The read fills the given block, whose memory is mapped already, in place of the one waiting.
  if (fill) (void)readRequest_.TakeSamples(std::move(fill));
  auto gathered = std::make_unique<CJCArrayTD>();
  std::int64_t spanStart = 0;
  for (const FileSpan& span : stretch_) {
    const std::int64_t from = std::max(offset, spanStart);
    const std::int64_t to = std::min(offset + count, spanStart + span.count);
    spanStart += span.count;
    // A read of nothing still says whether the file was replaced ("Single" of an empty range).
    if (to <= from && !(stretch_.size() == 1 && count == 0)) continue;
    readRequest_.incremental = true;
    readRequest_.startSample = span.from + (from - (spanStart - span.count));
    readRequest_.sampleCount = static_cast<std::int32_t>(std::max<std::int64_t>(to - from, 0));
    dataManager.SetParamInOut(readRequest_, DATAMGR_PARAM_READ_DATA, kDataMgrInputSlot);
    if (readRequest_.fileReplaced) {
      inputReplaced_ = true;
      return nullptr;
    }
    std::unique_ptr<CJCArrayTD> piece = readRequest_.TakeSamples(recycler_.Take());
    if (gathered->GetNumPoints() == 0) {
      gathered = std::move(piece);
    } else if (piece->GetNumPoints() > 0) {
      gathered->Append(piece.get());
    }
  }
  return gathered;
}

// Every read the engine asks for is one the data manager serves.
static_assert(MAX_BLOCKS_PER_READ * MAX_BLOCK_SAMPLES <= MAX_READ_SAMPLES);

std::int64_t CWKroEngine::ReadLimit(double rateHz) const {
  const std::int64_t kept = links_.keptBlockSamples;
  const CJSampleRateMgrSettings& processing = sampleRateMgr_.GetSettings();
  // A read of one sample would already grow past the kept block: no read is small enough.
  processing.CheckBlockGrowth(1, rateHz, kept);
  const double wanted = std::ceil(static_cast<double>(kept) * processing.InputSamplesPerOutputSample(rateHz));
  // Where a stage raises the rate on the way, its block holds no more than the samples that make the
  // kept block: the interpolator's stages and the later tools each hold buffers of its size while they
  // run, so that four kept blocks grown from a few samples would cost several times the memory of a
  // read of four kept blocks.
  const double largest = processing.LargestBlockPerInputSample(rateHz);
  const double ceiling = largest > 1.0 ? std::ceil(static_cast<double>(kept) / largest)
                                       : static_cast<double>(MAX_BLOCKS_PER_READ * kept);
  return static_cast<std::int64_t>(std::min(wanted, ceiling));
}

void CWKroEngine::AcquireFromInstrument() {
  CWUIThread& manager =
      Required(runInputType_ == INPUT_TYPE_IIO ? links_.iioManager : links_.aceManager);
  // A fresh block for every acquisition: the published one may still be read elsewhere.
  auto block = std::make_shared<CJCArrayTD>();
  if (sweepMode_ == 2 && runInputType_ == INPUT_TYPE_IIO) {
    manager.SetParam(runReceiver_->AcquisitionCentreHz(), IIO_PARAM_RCVR_CENTER_FREQ);
  }
  manager.SetParam(block, IIO_PARAM_ACQUIRE);
  block_ = std::move(block);
  if (repeatType_ == REPEAT_TYPE_CONTINUOUS_PACED) paceStartMs_ = clock_.TickMs();
}

void CWKroEngine::SendInputPlots() {
  // The windows take the snapshot at once and draw afterwards: handing it to all of them before
  // waiting costs one hand-over instead of eight.
  std::vector<CWUIThread::PendingSet> sent;
  auto begin = [&](WindowId window, auto value, int paramId) {
    if (CWUIThread* thread = links_.Window(window)) sent.push_back(thread->BeginSetParam(value, paramId));
  };
  begin(WindowId::InputWaveform, block_, SPGM_PARAM_DATA);
  // The spectrum windows keep the frequency range their "Spectrum Settings..." hold, automatic or the
  // user's, as Processing Spectrum does: a range set by hand is not undone by the next block.
  for (const WindowId spectrum : {WindowId::InputSpectrum, WindowId::InputSpectrum2}) {
    begin(spectrum, block_, SPECTRUM_PARAM_DATA);
  }
  for (const WindowId window :
       {WindowId::InputCCDF, WindowId::InputSpectrogram, WindowId::InputPersistenceSpectrum}) {
    begin(window, block_, SPGM_PARAM_DATA);
  }
  for (CWUIThread::PendingSet& set : sent) set.Wait();
}

void CWKroEngine::LimitBlock() {
  const std::int64_t kept = links_.keptBlockSamples;
  if (block_->GetNumPoints() <= kept) return;
  // The long block is published already: the cut is a new block.
  Publish(block_->MakeCopyOfSubset(0, static_cast<int>(kept)));
}

bool CWKroEngine::ProcessInput() {
  if (!sampleRateMgr_.GetSettings().AnyStageOn()) {
    LimitBlock();
    return true;
  }
  const std::int64_t kept = links_.keptBlockSamples;
  if (runInputType_ != INPUT_TYPE_FILE) {
    // An instrument's block is as long as the instrument made it: what processing would grow past
    // the kept block is cut first, and a block longer than that is streamed from the one held.
    const std::int64_t limit = ReadLimit(block_->GetSampleRate());
    if (block_->GetNumPoints() > limit) Publish(block_->MakeCopyOfSubset(0, static_cast<int>(limit)));
    streamedSamples_ = block_->GetNumPoints() > kept ? block_->GetNumPoints() : 0;
  }
  sampleRateMgr_.SetInputData(block_);
  const std::int64_t piece = std::max<std::int64_t>(1, kept / kStreamPiecesPerKeptBlock);
  sampleRateMgr_.SetPieceSamples(piece);
  // Every computation is told its stream, or that it has none: a computation that a setting cut short
  // before it began to read must not leave its stream to the next.
  CJSampleRateMgr::PieceReader read;
  if (streamedSamples_ > 0) {
    // What the block holds (the whole of an instrument's, the start of a file's stretch) is not
    // read again.
    read = [this, held = block_](std::int64_t offset, std::int64_t count, std::unique_ptr<CJCArrayTD> spent) {
      if (offset + count <= held->GetNumPoints()) {
        return held->MakeCopyOfSubset(static_cast<int>(offset), static_cast<int>(count));
      }
      return ReadStretch(offset, count, std::move(spent));
    };
  }
  sampleRateMgr_.SetStreamedInput(streamedSamples_, piece, std::move(read));
  sampleRateMgr_.ComputeAll();
  if (std::exchange(inputReplaced_, false)) return false;
  Publish(sampleRateMgr_.TakeOutput());
  LimitBlock();
  if (!(userMathOn_ && userMathDataOn_)) SendProcessingPlots();
  return true;
}

void CWKroEngine::SendProcessingPlots() { publisher_.ShowProcessed(block_); }

void CWKroEngine::PrepareUserMath() {
  try {
    bool initialised = false;
    Required(links_.userMath).GetParam(initialised, USERMATH_PARAM_INITIALIZE);
    if (!initialised) throw CJError(kUserMathInitializeMessage);
  }
  CJ_RETHROW_WITH("CWKroEngine::PrepareUserMath")
}

void CWKroEngine::RunUserMath() {
  try {
    CWUIThread& userMath = Required(links_.userMath);
    // The plug-in reads the published snapshot itself: nothing is copied on the way.
    userMath.SetParam(block_, USERMATH_PARAM_INPUT);
    bool iterated = false;
    userMath.GetParam(iterated, USERMATH_PARAM_ITERATE);
    if (!iterated) throw CJError(kUserMathIterateMessage);
    if (!userMathDataOn_) return;
    CJSnapshot<CJCArrayTD> output;
    userMath.GetParam(output, USERMATH_PARAM_OUTPUT);
    if (!output) throw CJError(kUserMathNoBlockMessage);
    // The host's block holds exactly its samples: one without a buffer is one without samples.
    if (output->GetNumPoints() < 1) throw CJError(kUserMathNoSamplesMessage);
    if (output->GetSampleRate() <= 0.0) throw CJError(kUserMathSampleRateMessage);
    // The host made the block for this fetch alone and never writes it again: it is the engine's now.
    block_ = std::move(output);
    // A plug-in that raises the rate is measured on the kept block of its output.
    LimitBlock();
    SendProcessingPlots();
  }
  CJ_RETHROW_WITH("CWKroEngine::RunUserMath")
}

void CWKroEngine::MeasureSpectrum() {
  CJSpecMeasMgr& mgr = specMeasMgr_;
  if (!mgr.timeDomainOn || !mgr.measurementsOn) mgr.MarkChanged();
  mgr.measurementsOn = true;
  mgr.timeDomainOn = true;
  if (const int method = runRow_->bandwidthMethod; method != 0) mgr.bwMethod = method;
  mgr.SetInputData(block_);
  mgr.ComputeAll();
  if (runReceiver_ != nullptr && runReceiver_->MeasuresItsOwnSpectrum()) {
    publisher_.KeepBlockFigures(mgr.GetTDResults());
  } else {
    publisher_.SetBlockFigures(mgr.GetSpectrumResults(), mgr.GetTDResults());
  }
  auto spectrum = std::make_unique<CJFArrayFD>();
  spectrum->Set(&mgr.GetAvgSpectrum());
  spectrum_ = MakeSnapshot(std::move(spectrum));
  servedBlock_ = block_;
}

CJEngineReceiver* CWKroEngine::ReceiverOf(const ReceiverRow& row) const {
  return receivers_[static_cast<std::size_t>(&row - ReceiverTable().data())].get();
}

CJEngineReceiver* CWKroEngine::ReceiverOfParam(int paramId) const {
  const ReceiverRow* row = FindReceiverRowOfParam(paramId);
  return row != nullptr ? ReceiverOf(*row) : nullptr;
}

bool CWKroEngine::EndOfIteration() {
  if (pause_) return false;
  if (stopRequested_) {
    Enter(ENGINE_STATE_STOP);
    return true;
  }
  if (repeatType_ == REPEAT_TYPE_CONTINUOUS_PACED) {
    const double remainingMs =
        static_cast<double>(paceSec_) * 1000.0 - static_cast<double>(clock_.TickMs() - paceStartMs_);
    if (remainingMs > 0.0) {
      // The thread serves requests until the pace has passed and then calls again.
      pacedWaitMs_ = static_cast<std::int64_t>(std::ceil(remainingMs));
      return true;
    }
  }
  // What the block's work freed and its next block did not take again is not worth keeping.
  CWLargeBlockReserve::Process().EndOfBlock();
  if (sweepMode_ == 2 && AdvanceSweep()) return true;
  ++iterationCount_;
  if (links_.observer != nullptr) links_.observer->OnIterationEnded(iterationCount_);
  bool stop = false;
  switch (repeatType_) {
    case REPEAT_TYPE_SINGLE:
      stop = iterationCount_ >= 1;
      break;
    case REPEAT_TYPE_FIXED:
      stop = iterationCount_ >= repeatNumber_;
      break;
    case REPEAT_TYPE_TIMED_FIXED:
      stop = iterationCount_ >= repeatNumber_;
      if (stop) ShowTiming();
      break;
    default:
      break;
  }
  if (stop) {
    Enter(ENGINE_STATE_STOP);
    return true;
  }
  step_ = FirstStep();
  return true;
}

bool CWKroEngine::AdvanceSweep() {
  const bool lastSweep =
      (repeatType_ == REPEAT_TYPE_SINGLE && iterationCount_ >= 1) ||
      ((repeatType_ == REPEAT_TYPE_FIXED || repeatType_ == REPEAT_TYPE_TIMED_FIXED) &&
       iterationCount_ == repeatNumber_);
  if (!runReceiver_->AdvanceAcquisition(lastSweep)) return false;
  step_ = ENGINE_STEP_INSTR_INPUT;
  return true;
}

void CWKroEngine::ShowTiming() {
  timingStopMs_ = clock_.TickMs();
  char text[512];
  const float seconds = static_cast<float>(timingStopMs_ - timingStartMs_) / 1000.0F;
  std::snprintf(text, sizeof(text), kTimingFormat, repeatNumber_, static_cast<double>(seconds));
  // The notice is queued to the GUI thread: the engine does not wait for the user to close it.
  CJMessage::Show(text, CJMessage::kInformation, links_.mainWindow);
}

void CWKroEngine::SendWindow(WindowId window, int messageId) { publisher_.Send(window, messageId); }

CWUIThread& CWKroEngine::Required(CWUIThread* thread) const {
  if (thread == nullptr) throw CJError(kNoInputLinkMessage);
  return *thread;
}

void CWKroEngine::PostClearStatus() {
  if (links_.mainWindow != nullptr) links_.mainWindow->PostMessage(WM_CLEAR_STATUS, 0, 0);
}

void CWKroEngine::PostStatusText(const std::string& text, int pane) {
  if (!text.empty() && links_.mainWindow != nullptr) links_.mainWindow->PostStatusText(text, pane);
}

void CWKroEngine::Enter(int state) {
  state_ = state;
  if (links_.observer != nullptr) links_.observer->OnStateEntered(state);
}

void CWKroEngine::Publish(std::unique_ptr<CJCArrayTD> block) { block_ = recycler_.Seal(std::move(block)); }

bool CWKroEngine::IsRestartPending() {
  // Set-up empties them; until it has run, what is there is the run before the restart's.
  if (state_ == ENGINE_STATE_SETUP) return true;
  if (state_ == ENGINE_STATE_IDLE) return false;
  return settingsChanged_ || InputFileReplacedDuringRun();
}

bool CWKroEngine::InputFileReplacedDuringRun() {
  if (state_ != ENGINE_STATE_RUN || runInputType_ != INPUT_TYPE_FILE || links_.dataManager == nullptr) return false;
  // The run notices a new file only at its next read, and goes back to set-up then.
  std::int64_t fileChanges = 0;
  links_.dataManager->GetParam(fileChanges, DATAMGR_PARAM_FILE_CHANGES, kDataMgrInputSlot);
  return fileChanges != readRequest_.fileChanges;
}
