#pragma once

#include <memory>

#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJPSKRcvrMgrSettings.h"

class CJFrequencyShift;
class CJPSKFindFrame;
class CJSingleCarrierChain;

// The PSK, QAM and 16-APSK receiver: optional offset-carrier shift and decimation, optional burst
// search, then the single-carrier chain (clock, resampling, carrier, receive filter, slicing,
// optional equaliser and IQ correction, measurement). No burst, no clock line and no carrier line
// are not errors: the block ends there, not demodulated (CJPSKMeasResults::IsDemodulated).
class CJPSKRcvrMgr : public CJRcvrStepMachine {
 public:
  CJPSKRcvrMgr();
  ~CJPSKRcvrMgr();

  // Between blocks: lets go of the block, its copies at the receiver's rates and the tools with their
  // set-ups, which the next block makes again; the settings and the last results stay.
  void DropBlockWork();

  // Copy-in: rates and offsets within 1.0 Hz and the roll-off within 0.01 are no change; a real
  // change restarts the next computation from its set-up. A new symbol rate or roll-off that the
  // receiver cannot measure with (CJPSKRcvrMgrSettings::CheckChangesFrom) is refused and nothing is
  // taken.
  void SetSettings(const CJPSKRcvrMgrSettings& settings);
  [[nodiscard]] const CJPSKRcvrMgrSettings& GetSettings() const { return settings_; }
  // The engine switches the offset stage off before every block; true when it was on.
  bool SwitchOffsetCarrierOff();

  // Outputs of the last computation, valid until the next.
  [[nodiscard]] const CJCArrayTD& GetProcessed() const { return processed_; }
  [[nodiscard]] const CJCArrayTD& GetSymbols() const;
  [[nodiscard]] const CJCArrayTD& GetIdealSymbols() const;
  [[nodiscard]] const CJPSKMeasResults& GetResults() const { return results_; }
  [[nodiscard]] int GetSymbolType() const { return settings_.symbolType; }

 private:
  void SetUp();
  int Configure();
  int RunStage(int stage);
  [[nodiscard]] int StageAfterOffset() const;
  void ShiftAndDecimate();
  // True when a whole burst was cut out of the working block.
  bool FindFrame();

  CJPSKRcvrMgrSettings settings_;
  CJCArrayTD processed_;
  CJPSKMeasResults results_;
  double inputSampleRateHz_ = 0.0;
  std::unique_ptr<CJSingleCarrierChain> chain_;
  std::unique_ptr<CJFrequencyShift> shifter_;
  std::unique_ptr<CJPSKFindFrame> findFrame_;
};
