#pragma once

#include <memory>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "engine/CJOFDMSlotOutputs.h"
#include "engine/CJOFDMWorkingBlock.h"

class CJNR;
class CJNRPUSCHRcvr;
class CJOFDMRateChanger;

// The 5G NR receiver of the engine: brings the block to 1.96608 GS/s and measures one PUSCH slot in
// it (a PDSCH setting is received the same way). A block is cut first to what the receiver takes at
// that rate, so a long block never grows to gigabytes. A missing or empty block is no error: the
// results stay empty.
class CJNRRcvrMgr : public CJRcvrStepMachine {
 public:
  CJNRRcvrMgr();
  ~CJNRRcvrMgr();

  // Between blocks: lets go of the block, its copies at the receiver's rates and the tools with their
  // set-ups, which the next block makes again; the settings and the last results stay.
  void DropBlockWork();

  // Takes the valid flag and, when it is set, every other field; a change restarts nothing but
  // applies at the next block.
  void SetSettings(const CJNRRcvrMgrSettings& settings);
  // The record, valid.
  [[nodiscard]] const CJNRRcvrMgrSettings& GetSettings();

  // Outputs of the last computation, valid until the next.
  [[nodiscard]] const CJNRMeasResults& GetResults() const { return results_; }
  // The block at 1.96608 GS/s that was measured: the input block itself when it came at that
  // rate (valid while it is the input), else the rate changer's output; empty when none was.
  [[nodiscard]] const CJCArrayTD& GetWorking() const;
  [[nodiscard]] const CJCArray& GetSymbols() const { return outputs_.GetSymbols(); }
  [[nodiscard]] const CJOFDMEVMArray& GetEVM() const { return outputs_.GetEVM(); }

  // Bits per symbol of an NRModulationType, for Eb/No; 0 for the others, which gives Eb/No 0.
  static int BitsPerSymbol(int modulationType);

 private:
  void SetUp();
  int Configure();
  int RunStage(int stage);
  void ChangeRate();
  void Measure();

  CJNRRcvrMgrSettings settings_;
  CJNRMeasResults results_;
  CJOFDMWorkingBlock working_;
  CJOFDMSlotOutputs outputs_;
  std::unique_ptr<CJNR> nr_;
  std::unique_ptr<CJNRPUSCHRcvr> rcvr_;
  std::unique_ptr<CJOFDMRateChanger> rateChanger_;
};
