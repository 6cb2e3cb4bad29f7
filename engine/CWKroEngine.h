#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/CJSnapshot.h"
#include "core/CWUIThread.h"
#include "datafiles/CJFileDataRequest.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJBERMgr.h"
#include "engine/CJBTRcvrMgr.h"
#include "engine/CJBlockRecycler.h"
#include "engine/CJCorrRcvrMgr.h"
#include "engine/CJDocsisRcvrMgr.h"
#include "engine/CJDvbRcvrMgr.h"
#include "engine/CJFSKRcvrMgr.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/CJLTERcvrMgr.h"
#include "engine/CJNRRcvrMgr.h"
#include "engine/CJPSKRcvrMgr.h"
#include "engine/CJSampleRateMgr.h"
#include "engine/CJSpecMeasMgr.h"
#include "engine/CJStepSpecAnMgr.h"
#include "engine/CJWLANaRcvrMgr.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineLinks.h"
#include "engine/EngineTypes.h"

class CJAppSettings;
class CJCArrayTD;
class CJDataFileInfo;
class CJFArrayFD;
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
inline constexpr char kReadLimitMessage[] =
    "The number of samples to read is above the limit of 1073741824.";
inline constexpr char kUserMathInitializeMessage[] =
    "The call to Initialize() in the user math, did not succeed.";
inline constexpr char kUserMathIterateMessage[] = "The call to Iterate() in the user math, did not succeed.";
inline constexpr char kUserMathNoBlockMessage[] = "The data returned from the user math, was a Null pointer.";
inline constexpr char kUserMathNoSamplesMessage[] = "The data returned from the user math, had a Null pointer.";
inline constexpr char kUserMathSampleRateMessage[] =
    "The data returned from the user math, had an invalid sample rate.";
inline constexpr char kTimingFormat[] = "Timing:\n%d iterations in %.3f seconds.";
inline constexpr char kInvalidSweepStartMessage[] = "Invalid sweep start frequency value.";
inline constexpr char kInvalidSweepStopMessage[] = "Invalid sweep stop frequency value.";
inline constexpr char kCorrInputTooShortMessage[] =
    "The input number of samples is <= the number of samples in the correlating receiver waveform "
    "file.\nPlease increase the number of input samples.";

// The processing engine: the choice of input and receiver, the repeat and file-range settings, the
// current block and the state of the run. A run advances one step per Execute call, so the engine
// thread serves other threads' requests between two steps. It lives on the engine thread and is
// touched only there; what other threads read of it (the block, the spectrum, the results) is
// published as snapshots that are never written again.
class CWKroEngine {
 public:
  explicit CWKroEngine(const EngineLinks& links);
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

  // Values 1 to 5; anything else fails with "Invalid repeat type.".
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
  void Start() { Enter(ENGINE_STATE_SETUP); }
  void SetPause(bool pause) { pause_ = pause; }
  void RequestStop() { stopRequested_ = true; }
  // Milliseconds the paced wait of "Continuous Paced" still has to run before the next Execute call
  // can go on; 0 when it may run at once.
  [[nodiscard]] std::int64_t GetPacedWaitMs() const { return pacedWaitMs_; }

  // The latest published results.
  [[nodiscard]] CJSnapshot<CJMeasResultsSet> GetResults() const { return results_; }

 private:
  bool Dispatch();
  bool SetUp();
  bool Prepare();
  bool StopRun();
  bool RunStep();
  // The error path: close the input, go idle, clear the status bar.
  void AbandonRun();
  // A change of the receiver or input type during a run sends it back to set-up.

  void ClearWindows(int sweepMode);
  void CheckRepeats();
  void PrepareFileInput();
  void PrepareInstrumentInput(CWUIThread& manager, bool withRefills);
  void CloseInput(int inputType);

  // The block of this iteration from the input file; false, with nothing read, when the data manager
  // has been given another file since the run was prepared.
  bool ReadFromFile();
  // The most samples a repeating read gathers: what input processing turns into MAX_BLOCK_SAMPLES.
  [[nodiscard]] std::int64_t GatherLimit() const;
  void AcquireFromInstrument();
  void SendInputPlots();
  void LimitBlock();
  void ProcessInput();
  void SendProcessingPlots();
  void PrepareUserMath();
  // The block through the plug-in; with user math data on, its output becomes the block.
  void RunUserMath();
  void MeasureSpectrum();
  void SendSpectrumResults();
  // The PSK/QAM block; the next step.
  int RunPSKReceiver();
  void RunDVBReceiver();
  void RunDocsisReceiver();
  // The single-carrier results to the results set and the Measured Results window (display kind),
  // and the symbols to "Constellation" when shown, else the window cleared.
  void SendSingleCarrierResults(const CJPSKMeasResults& results, int displayKind, const CJCArrayTD& symbols,
                                bool showSymbols);
  // A copy of the symbols to "Constellation" as the symbol array it draws; null clears the window.
  void ShowConstellation(const CJCArray* symbols);
  // Reads the reference files beside the input file (its path and name without extension, then
  // bitsSuffix, and ".symbin" for PSK/QAM) into the bit-error manager and zeroes its counts.
  void PrepareBitErrors(int standard, const char* bitsSuffix);
  // Counts the errors of the receiver that ran before and sends the counts with the results.
  void CountBitErrors();
  // The 802.11a part of a preparation: the reference bits by the receiver's bit location, and a
  // flat equaliser.
  void PrepareWLANa();
  // The OFDM receiver steps; each returns the next step.
  int RunWLANaReceiver();
  int RunLTEReceiver();
  int RunNRReceiver();
  // An LTE or NR block through its manager: the record into the results set, then the displays.
  template <typename Manager, typename Record>
  int RunOFDMSlotReceiver(Manager& mgr, MeasResultsKind kind, std::unique_ptr<Record> CJMeasResultsSet::*record,
                          int displayKind);
  // The constellation and EVM displays of an LTE or NR block that found its reference, else the
  // no-result path; then the next step.
  int SendOFDMSlotDisplays(bool found, const CJCArray& symbols, const CJOFDMEVMArray& evm);
  // Measured Results cleared and repainted, the constellation and EVM displays cleared.
  void ClearOFDMDisplays();
  void SendEVM(const CJOFDMEVMArray& evm);
  // The 802.11a bits of the receiver's bit location; null for another location or when the block
  // gave none.
  [[nodiscard]] const CJChArrayTD* WLANaBitsToCount() const;
  // The Bluetooth, FSK and GSM steps: the receiver's block, results set and symbols to the windows.
  template <typename Manager>
  void RunFSKFamilyReceiver(Manager& mgr, int displayKind);
  // The correlating receiver: the reference waveform of data-manager slot 1 read whole, then every
  // block searched for it.
  void PrepareCorrelation();
  void RunCorrelation();
  // The stepped analyser: the sweep planned from the analyser's settings and the instrument's span,
  // each acquisition analysed, and the centre moved on at the end of each.
  void PrepareSweep();
  void PlanSweep(CWUIThread& manager);
  void RunStepSpecAn();
  // True when the sweep moved on to its next acquisition.
  bool AdvanceSweep();
  // Sends the block to the processing windows and waits for them.
  void SendToProcessingPlots(const CJSnapshot<CJCArrayTD>& block);
  [[nodiscard]] int StepAfterSpectrum() const;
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

  const EngineLinks links_;
  Clock& clock_;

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

  // Repeats and timing.
  int repeatNumber_ = 1000;
  int repeatType_ = REPEAT_TYPE_CONTINUOUS;
  float paceSec_ = 1.0F;
  // A fresh engine reads the whole file, and repeating reads a usable segment.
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

  // The sweep of the stepped analyser.
  double sweepStartHz_ = 1.5e9;
  double sweepStopHz_ = 3e9;
  double sweepStepHz_ = 0.0;
  double sweepCentreHz_ = 0.0;
  double acquisitionSpanHz_ = 0.0;

  // Samples of the correlating receiver's reference file.
  std::int64_t refSampleCount_ = 0;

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
  CJSampleRateMgr sampleRateMgr_;
  CJSpecMeasMgr specMeasMgr_;
  CJWLANaRcvrMgr wlanRcvrMgr_;
  CJBTRcvrMgr btRcvrMgr_;
  CJLTERcvrMgr lteRcvrMgr_;
  CJNRRcvrMgr nrRcvrMgr_;
  CJPSKRcvrMgr pskRcvrMgr_;
  CJBERMgr berMgr_;
  CJDvbRcvrMgr dvbRcvrMgr_;
  CJDocsisRcvrMgr docsisRcvrMgr_;
  // The input file's name as the data manager last gave it: the reference files lie beside it.
  std::string dataFileName_;
  CJFSKRcvrMgr fskRcvrMgr_;
  CJGSMRcvrMgr gsmRcvrMgr_;
  CJCorrRcvrMgr corrRcvrMgr_;
  CJStepSpecAnMgr stepSpecAnMgr_;
  CJSnapshot<CJCArrayTD> block_;
  CJSnapshot<CJFArrayFD> spectrum_;
  CJSnapshot<CJMeasResultsSet> results_;
};

// The engine's steps live in several sources, all of which send to the windows.
template <typename T>
void CWKroEngine::SetWindow(WindowId window, T&& value, int paramId) {
  if (CWUIThread* thread = links_.Window(window)) thread->SetParam(std::forward<T>(value), paramId);
}
