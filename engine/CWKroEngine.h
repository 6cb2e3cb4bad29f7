#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CJSnapshot.h"
#include "core/CWUIThread.h"
#include "datafiles/CJFileDataRequest.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJBERMgr.h"
#include "engine/CJBlockRecycler.h"
#include "engine/CJEnginePublisher.h"
#include "engine/CJEngineReceiver.h"
#include "engine/CJSampleRateMgr.h"
#include "engine/CJSpecMeasMgr.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineLinks.h"
#include "engine/EngineTypes.h"
#include "engine/ReceiverTable.h"

class CJAppSettings;
class CJCArrayTD;
class CJDataFileInfo;
class CJFArrayFD;
class CJStopFlag;
class CWGetSetData;

// The system's texts of the engine.
inline constexpr char kInvalidRcvrTypeMessage[] = "Invalid receiver type.";
inline constexpr char kSweepNeedsIIOMessage[] =
    "Frequency sweeping is only supported with IIO instrument input.";
inline constexpr char kInvalidRepeatsMessage[] = "Invalid number of repeats.";
inline constexpr char kInvalidSegmentDurationMessage[] = "Invalid repeat segment duration.";
inline constexpr char kInvalidSegmentIntervalMessage[] = "Invalid repeat segment interval.";
inline constexpr char kInvalidRepeatTypeMessage[] = "Invalid repeat type.";
inline constexpr char kInvalidEngineStateMessage[] = "Invalid engine state.";
inline constexpr char kInvalidSampleRateMessage[] = "Invalid sample rate.";
inline constexpr char kFileStartPastEndMessage[] = "The file start time lies past the end of the file.";
// The fewest samples a block may hold: a spectrum (the chirp-z transform of every block's spectrum
// measurements and windows) needs two.
inline constexpr std::int64_t kMinMeasuredSamples = 2;
inline constexpr char kFileStartLeavesTooFewMessage[] =
    "The file start time leaves fewer than the 2 samples of the file that a measurement needs.";
inline constexpr char kFileStopLeavesTooFewMessage[] =
    "The file stop time leaves fewer than the 2 samples after the file start time that a measurement needs.";
inline constexpr char kFileTooShortMessage[] = "The file holds fewer than the 2 samples that a measurement needs.";
inline constexpr char kSegmentTooShortMessage[] =
    "The repeat segment duration holds fewer than the 2 samples of the file that a measurement needs.";
inline constexpr char kUserMathInitializeMessage[] =
    "The call to Initialize() in the user math, did not succeed.";
inline constexpr char kUserMathIterateMessage[] = "The call to Iterate() in the user math, did not succeed.";
inline constexpr char kUserMathNoBlockMessage[] = "The data returned from the user math, was a Null pointer.";
inline constexpr char kUserMathNoSamplesMessage[] = "The data returned from the user math, had a Null pointer.";
inline constexpr char kUserMathSampleRateMessage[] =
    "The data returned from the user math, had an invalid sample rate.";
inline constexpr char kTimingFormat[] = "Timing:\n%d iterations in %.3f seconds.";

// The processing engine: the choice of input and receiver, the repeat and file-range settings, the
// current block and the state of the run. Each iteration of a run goes: input, input processing,
// spectrum, receiver, publish, bit errors, end; the receivers are objects of the receiver table, one
// per type, held through their interface. A run advances one step per Execute call, so the engine
// thread serves other threads' requests between two steps. It lives on the engine thread and is
// touched only there; what other threads read of it (the block, the spectrum, the results) is
// published as snapshots that are never written again.
class CWKroEngine {
 public:
  // Input processing and the receivers end their work early when stopFlag is raised (see
  // CJEngineReceiver::Run); it must outlive the engine. Without one, nothing ends them early.
  explicit CWKroEngine(const EngineLinks& links, const CJStopFlag* stopFlag = nullptr);
  ~CWKroEngine();
  CWKroEngine(const CWKroEngine&) = delete;
  CWKroEngine& operator=(const CWKroEngine&) = delete;

  // One step of the run; true asks for another call. A failing step closes the input, goes idle and
  // throws with "CWKroEngine::Execute" on the trail.
  bool Execute();

  // The request interface of the engine thread (ENGINE_PARAM). Errors leave with the method's name.
  void GetParam(CWGetSetData& request);
  void SetParam(CWGetSetData& request);
  void SetParamNoWait(CWGetSetData& request);

  // Values 1 to 5; anything else fails with "Invalid repeat type." and changes nothing.
  void SetRepeatType(int repeatType);
  // Applies the valid groups of a record, marking the settings changed for each real change; null
  // does nothing.
  void SetEngineSettings(const CWKroEngineSettings* record);
  // The copy-out record with every group valid.
  [[nodiscard]] const CWKroEngineSettings& GetEngineSettings();
  // The engine's part of the settings file; a recall also takes the selected input and receiver from
  // the main window's keys, so that the engine holds what the main window shows from then on.
  void SaveSettings(CJAppSettings& store);
  void RecallSettings(CJAppSettings& store);
  void RecallSelections(CJAppSettings& store);

  // What the engine thread drives directly.
  [[nodiscard]] int GetState() const { return state_; }
  // A start takes back any stop and pause taken before it; a stop or pause taken after it acts on
  // this run, however soon it comes (set-up, and a restart by a change of settings, leave them
  // standing).
  void Start() {
    stopRequested_ = false;
    pause_ = false;
    Enter(ENGINE_STATE_SETUP);
  }
  void SetPause(bool pause) { pause_ = pause; }
  void RequestStop() { stopRequested_ = true; }
  // Milliseconds to wait before the next Execute call can go on (what the paced wait of "Continuous
  // Paced" still has to run, or the moment after a change that ended a step); 0 when it may run at
  // once.
  [[nodiscard]] std::int64_t GetPacedWaitMs() const { return pacedWaitMs_; }
  // A request taken while a step works changed what the run works with (a setting it uses sent the
  // run back to set-up, or a stop was asked for): the rest of the step is not worth doing.
  [[nodiscard]] bool IsStepOutdated() const { return settingsChanged_ || stopRequested_; }

  // The latest published results.
  [[nodiscard]] CJSnapshot<CJMeasResultsSet> GetResults() const { return publisher_.GetResults(); }

 private:
  static void CheckRepeatType(int repeatType);
  bool Dispatch();
  bool SetUp();
  bool Prepare();
  bool StopRun();
  // One step of the iteration; a step that ends early on the stop flag ends the iteration, one that
  // ended for a change of what it works with goes back to the change's set-up or the stop.
  bool RunStep();
  bool AdvanceRun();
  [[nodiscard]] bool IsStopFlagRaised() const { return stopFlag_ != nullptr && stopFlag_->IsRaised(); }
  // The steps that take the iteration's block from the input.
  [[nodiscard]] static bool IsInputStep(int step) {
    return step == ENGINE_STEP_FILE_INPUT || step == ENGINE_STEP_INSTR_INPUT;
  }
  // The input step that begins an iteration of the run.
  [[nodiscard]] int FirstStep() const {
    return runInputType_ == INPUT_TYPE_FILE ? ENGINE_STEP_FILE_INPUT : ENGINE_STEP_INSTR_INPUT;
  }
  // The error path: close the input, go idle, clear the status bar.
  void AbandonRun();

  void ClearWindows(int sweepMode);
  void CheckRepeats();
  void PrepareFileInput();
  void PrepareInstrumentInput(CWUIThread& manager, bool withRefills);
  void CloseInput(int inputType);

  // The block of this iteration from the input file, or the first kept block's worth of a longer
  // stretch, which input processing streams; false, with nothing read, when the data manager has
  // been given another file since the run was prepared.
  bool ReadFromFile();
  // Closes the input and sends the run back to set-up, which opens the file the data manager now has.
  bool RestartWithNewFile();
  // The reads of this iteration's stretch of the file: one in "Single", the wrapping pieces of a
  // segment when repeating, together no more than limit samples.
  void PlanStretch(std::int64_t limit);
  // count samples of the stretch from offset in one block (filling fill's memory where given); null,
  // with inputReplaced_ set, when the data manager has been given another file.
  std::unique_ptr<CJCArrayTD> ReadStretch(std::int64_t offset, std::int64_t count,
                                          std::unique_ptr<CJCArrayTD> fill = nullptr);
  // The most samples one iteration takes of input at rateHz, in "Single" as when repeating: what input
  // processing turns into the kept block (fewer samples than it where processing raises the rate, so
  // that a low rate never grows a block past it), and no more than MAX_BLOCKS_PER_READ kept blocks;
  // where a stage raises the rate, no more samples than that stage needs to make the kept block.
  // Settings under which one sample becomes more than the kept block are refused
  // (CJSampleRateMgrSettings::CheckBlockGrowth).
  [[nodiscard]] std::int64_t ReadLimit(double rateHz) const;
  void AcquireFromInstrument();
  void SendInputPlots();
  void LimitBlock();
  // False when the data manager was given another file while a stretch was streamed.
  bool ProcessInput();
  void SendProcessingPlots();
  void PrepareUserMath();
  // The block through the plug-in; with user math data on, its output becomes the block.
  void RunUserMath();
  void MeasureSpectrum();
  // Reads the reference files beside the input file (its path and name without extension, then
  // bitsSuffix, and ".symbin" for PSK/QAM) into the bit-error manager and zeroes its counts.
  void PrepareBitErrors(int standard, const char* bitsSuffix);
  // Counts the errors of the receiver that ran before and sends the counts with the results.
  void CountBitErrors();
  // Bit-error testing is on and the running receiver counts errors.
  [[nodiscard]] bool CountsBitErrors() const { return berOn_ && runRow_->berStandard != 0; }
  // The receiver of a row; null for a row that makes none.
  [[nodiscard]] CJEngineReceiver* ReceiverOf(const ReceiverRow& row) const;
  // The receiver whose settings record a parameter id names; null for another id.
  [[nodiscard]] CJEngineReceiver* ReceiverOfParam(int paramId) const;
  // True when the run's receiver moved the instrument on to the next acquisition of the sweep.
  bool AdvanceSweep();
  bool EndOfIteration();
  void ShowTiming();

  // Sending to the linked threads; a window that is not linked gets nothing.
  void SendWindow(WindowId window, int messageId);
  template <typename T>
  void SetWindow(WindowId window, T&& value, int paramId);
  CWUIThread& Required(CWUIThread* thread) const;
  void PostClearStatus();
  void PostStatusText(const std::string& text, int pane);
  // The engine owns the selections; the main window shows what this reports (WM_SET_RCVR_TYPE or
  // WM_SET_INPUT_TYPE with the code).
  void ReportSelection(unsigned message, int code);
  void Enter(int state);

  void Publish(std::unique_ptr<CJCArrayTD> block);
  void SetChanged(bool changed) { settingsChanged_ = settingsChanged_ || changed; }
  // A changed setting of the running receiver or of input processing sends the run back to set-up,
  // as an engine setting does, so that nothing measured before it is handed out or shown after it;
  // while idle the next start takes it.
  void MarkRunChanged(bool changed) { SetChanged(changed && state_ != ENGINE_STATE_IDLE); }
  // A start, a change of settings or another input file has sent the run back to set-up, which has
  // not run yet: the block, spectrum and results there are the old run's and are not handed out.
  [[nodiscard]] bool IsRestartPending();
  // The data manager has been given another input file since this file run was prepared.
  [[nodiscard]] bool InputFileReplacedDuringRun();

  const EngineLinks links_;
  Clock& clock_;
  const CJStopFlag* const stopFlag_;

  // The choice of input and receiver: as last set, and as latched for the run at set-up.
  int inputType_ = kDefaultInputType;
  int rcvrType_ = kDefaultRcvrType;
  int runInputType_ = INPUT_TYPE_FILE;
  int runRcvrType_ = RCVR_TYPE_WLAN;
  int sweepMode_ = 1;
  bool inputOpen_ = false;

  // File input.
  std::int64_t fileSampleCount_ = 0;
  double fileSampleRateHz_ = 0.0;
  std::int64_t segmentSamples_ = 0;
  std::int64_t intervalSamples_ = 0;
  std::int64_t readPosition_ = 0;
  std::int64_t startSample_ = 0;
  std::int64_t stopSample_ = 0;
  struct FileSpan {
    std::int64_t from = 0;
    std::int64_t count = 0;
  };
  std::vector<FileSpan> stretch_;
  // The samples input processing streams this iteration, 0 when the block holds them all.
  std::int64_t streamedSamples_ = 0;
  bool inputReplaced_ = false;

  // Repeats and timing.
  int repeatNumber_ = 1000;
  int repeatType_ = REPEAT_TYPE_CONTINUOUS;
  float paceSec_ = 1.0F;
  // A fresh engine reads the file from its start, and repeating reads a usable segment.
  double segmentDurationSec_ = kDefaultSegmentSec;
  double segmentIntervalSec_ = kDefaultSegmentSec;
  int iterationCount_ = 0;
  std::int64_t timingStartMs_ = 0;
  std::int64_t timingStopMs_ = 0;
  std::int64_t paceStartMs_ = 0;
  std::int64_t pacedWaitMs_ = 0;

  // The file range.
  bool useFileStartTime_ = true;
  bool useFileStopTime_ = false;
  double fileStartTimeSec_ = 0.0;
  double fileStopTimeSec_ = 0.0;
  bool useFileModInfo_ = true;

  bool berOn_ = false;
  bool userMathOn_ = false;
  bool userMathDataOn_ = false;

  bool settingsChanged_ = false;
  bool pause_ = false;
  bool stopRequested_ = false;
  int state_ = ENGINE_STATE_IDLE;
  int step_ = ENGINE_STEP_NONE;

  CWKroEngineSettings settingsRecord_;
  CJFileDataRequest readRequest_;
  CJBlockRecycler recycler_;
  CJEnginePublisher publisher_;
  CJSampleRateMgr sampleRateMgr_;
  CJSpecMeasMgr specMeasMgr_;
  CJBERMgr berMgr_;
  // The input file's name as the data manager last gave it: the reference files lie beside it.
  std::string dataFileName_;
  // One receiver per row of the receiver table, in its order.
  std::vector<std::unique_ptr<CJEngineReceiver>> receivers_;
  // The run's row and receiver (null for a row without one), latched at set-up.
  const ReceiverRow* runRow_ = nullptr;
  CJEngineReceiver* runReceiver_ = nullptr;
  CJSnapshot<CJCArrayTD> block_;
  CJSnapshot<CJFArrayFD> spectrum_;
  // The block that other threads read: the current block once input processing and user math have
  // made it, handed out with its spectrum, so that a run of one iteration hands out one block only.
  CJSnapshot<CJCArrayTD> servedBlock_;
};

template <typename T>
void CWKroEngine::SetWindow(WindowId window, T&& value, int paramId) {
  publisher_.Set(window, std::forward<T>(value), paramId);
}
