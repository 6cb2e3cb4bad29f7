#pragma once

#include "core/CJRecallRefusals.h"
#include "core/CJSnapshot.h"

class CJAppSettings;
class CJBERMgr;
class CJCArrayTD;
class CJEnginePublisher;
class CJStopFlag;
class CWGetSetData;
class CWUIThread;

// A thread the run needs that the engine was not given.
inline constexpr char kNoInputLinkMessage[] = "Coding error: the engine has no link to its input thread.";

// One receiver type as the engine runs it: prepared once per run, run on each block the engine
// publishes, then its outputs handed to the publisher in the order its windows expect them. The
// receiver owns its manager, so its settings live as long as the engine, whichever type runs.
class CJEngineReceiver {
 public:
  virtual ~CJEngineReceiver() = default;
  CJEngineReceiver() = default;
  CJEngineReceiver(const CJEngineReceiver&) = delete;
  CJEngineReceiver& operator=(const CJEngineReceiver&) = delete;

  // Before the first block of a run; the data manager (null when not linked) serves the files the
  // receiver reads.
  virtual void Prepare(CJEnginePublisher& /*publisher*/, CWUIThread* /*dataManager*/) {}
  // The block of this iteration, shared: the receiver keeps what it needs of it. A stop flag raised
  // while it runs (SetStopFlag) ends it between two of its stages with CJStopped.
  virtual void Run(const CJSnapshot<CJCArrayTD>& block) = 0;
  // Between two blocks, once the last block's outputs are published and counted: lets go of what the
  // receiver made for that block (its tools and their set-ups, its copies of the block at its own
  // rates), so that none of it stays beside what the next block's input processing takes. What the
  // next block carries on from (settings, averages, the published results) stays.
  virtual void DropBlockWork() {}
  // The flag its runs look at (not owned; it outlives the receiver).
  virtual void SetStopFlag(const CJStopFlag& flag) = 0;
  // The outputs of the last block to the results set and the windows. countBitErrors: bit-error
  // testing is on for this run; true when the block gave decisions to count, the counting step then
  // repaints the results.
  virtual bool Publish(CJEnginePublisher& publisher, bool countBitErrors) = 0;
  // True for a receiver whose results set carries spectrum figures of its own (of its burst or its
  // timeslots) in place of the block's.
  [[nodiscard]] virtual bool MeasuresItsOwnSpectrum() const { return false; }

  // Bit-error testing: the reference file beside the input file (after its path and name), and the
  // last block's decisions handed to the counter.
  [[nodiscard]] virtual const char* BitsReferenceSuffix() const { return ""; }
  virtual void FeedBitErrors(CJBERMgr& /*counter*/) const {}

  // A receiver that tunes the instrument between acquisitions (the stepped analyser): its plan from
  // the instrument's span, the centre of the next acquisition, and the move to the next one; false
  // once an iteration's acquisitions are done (lastIteration: the run ends with it).
  virtual void PlanAcquisitions(CWUIThread& /*instrument*/) {}
  [[nodiscard]] virtual double AcquisitionCentreHz() const { return 0.0; }
  virtual bool AdvanceAcquisition(bool /*lastIteration*/) { return false; }

  // The engine's request for the receiver's settings record (its ENGINE_PARAM id), and its part of
  // the settings file. A set tells whether it changed what the receiver measures with; a recall
  // gives the values of the file that the receiver refused (each keeps its setting as it was).
  virtual void GetSettings(CWGetSetData& request) = 0;
  virtual bool SetSettings(CWGetSetData& request) = 0;
  virtual void SaveSettings(CJAppSettings& /*store*/) {}
  virtual CJRecallRefusals RecallSettings(CJAppSettings& /*store*/) { return {}; }
};
