#pragma once

#include <memory>

#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJEVMAverage.h"

class CJCarrierLineTracker;
class CJCorrelate;
class CJDvbExtractPayload;
class CJDvbIdealSymbolsFromSymbols;
class CJDvbRcs2BurstGen;
class CJDvbSFindSOF;
class CJSingleCarrierChain;

// The DVB satellite receiver: DVB-S2 and DVB-S2X frames are found by their start of frame and their
// payload cut out; DVB-RCS2 bursts run whole and have their carrier phase taken from the known
// preamble and postamble. Then the single-carrier chain with the DVB slicer (APSK rings from the
// settings; an APSK frame's carrier, found from the line of its rings, is then followed over its
// decided symbols), optional zero-IF correction and equaliser, the measurement and an optional
// running EVM average. No frame, no clock line and no carrier are not errors: the results stay
// invalid. Nor is a DVB-S2/S2X frame whose header names another modulation than the one set: the
// results say so (CJPSKMeasResults::modulationMismatch) and nothing of the frame is measured.
class CJDvbRcvrMgr : public CJRcvrStepMachine {
 public:
  CJDvbRcvrMgr();
  ~CJDvbRcvrMgr();

  // Between blocks: lets go of the block, its copies at the receiver's rates and the tools with their
  // set-ups, which the next block makes again; the settings and the last results stay.
  void DropBlockWork();

  // Copy-in: the symbol rate within 1.0 Hz and the gammas within 0.01 are no change; a real change
  // restarts the next computation from its set-up. "Avg EVM on" restarts nothing, and turning it on
  // starts a new average at the next block. A new symbol rate that the receiver cannot measure with
  // (CJDvbRcvrMgrSettings::CheckChangesFrom) is refused and nothing is taken.
  void SetSettings(const CJDvbRcvrMgrSettings& settings);
  // DVB-RCS2 shows the symbol type its waveform set.
  [[nodiscard]] const CJDvbRcvrMgrSettings& GetSettings() const { return settings_; }

  // Outputs of the last computation, valid until the next.
  // The payload cut out of a DVB-S2/S2X frame; empty for DVB-RCS2 and when no frame was found.
  [[nodiscard]] const CJCArrayTD& GetPayload() const { return payload_; }
  // The start-of-frame correlation, found or not, or the burst's preamble correlation (at the
  // symbol rate); empty when no correlation was computed (a burst without a clock line).
  [[nodiscard]] const CJCArrayTD& GetCorrelation() const { return correlation_; }
  [[nodiscard]] const CJCArrayTD& GetSymbols() const;
  [[nodiscard]] const CJCArrayTD& GetIdealSymbols() const;
  [[nodiscard]] const CJPSKMeasResults& GetResults() const { return results_; }
  [[nodiscard]] const CJEVMAverage& GetEVMAverage() const { return evmAverage_; }

 private:
  void SetUp();
  int Configure();
  void CheckFrameSettings() const;
  int RunStage(int stage);
  // True when a frame start was found, its header names the modulation set and its payload was cut
  // out of the working block.
  bool ExtractPayload();
  // Slices the working block with the DVB slicer.
  void Slice();
  // Turns a burst by the phase of its known symbols and slices it again.
  void CorrectBurstPhase();
  // Turns an APSK frame back by the slicer's turn and by the carrier phase and frequency left over
  // its decided symbols, which the results' carrier takes, and slices it again.
  void FollowApskPhase();
  // Takes the pilot symbols of a frame with pilots out of the decided symbols.
  void RemovePilotSymbols();
  // The payload symbol of the first decided symbol: the one at which the symbols in the pilots'
  // places agree best, since every pilot is the same point.
  [[nodiscard]] int FirstPayloadSymbol() const;
  [[nodiscard]] int StageAfterSlice() const;
  [[nodiscard]] bool IsRcs2() const;
  void Measure();

  CJDvbRcvrMgrSettings settings_;
  CJCArrayTD payload_;
  CJCArrayTD correlation_;
  CJPSKMeasResults results_;
  CJEVMAverage evmAverage_;
  CJCArrayTD dataSymbols_;       // the decided symbols without pilots
  CJCArrayTD idealDataSymbols_;
  std::unique_ptr<CJSingleCarrierChain> chain_;
  std::unique_ptr<CJDvbSFindSOF> findSOF_;
  std::unique_ptr<CJDvbExtractPayload> extract_;
  std::unique_ptr<CJDvbRcs2BurstGen> burstGen_;
  std::unique_ptr<CJDvbIdealSymbolsFromSymbols> slicer_;
  std::unique_ptr<CJCorrelate> correlate_;
  std::unique_ptr<CJCarrierLineTracker> phaseTracker_;
};
