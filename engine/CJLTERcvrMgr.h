#pragma once

#include <memory>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJOFDMSlotOutputs.h"
#include "engine/CJOFDMWorkingBlock.h"

class CJLTE;
class CJLTEPUSCHRcvr;
class CJOFDMRateChanger;

// The LTE receiver of the engine: brings the block to 30.72 MS/s and measures its PUSCH slots. The
// downlink setting is measured as uplink: the record reads PUSCH after the first block. A missing
// or empty block is no error: the results stay empty.
class CJLTERcvrMgr : public CJRcvrStepMachine {
 public:
  CJLTERcvrMgr();
  ~CJLTERcvrMgr();

  // Between blocks: lets go of the block, its copies at the receiver's rates and the tools with their
  // set-ups, which the next block makes again; the settings and the last results stay.
  void DropBlockWork();

  // Takes the valid flag and, when it is set, every other field; a change restarts nothing but
  // applies at the next block.
  void SetSettings(const CJLTERcvrMgrSettings& settings);
  // The record, valid.
  [[nodiscard]] const CJLTERcvrMgrSettings& GetSettings();

  // Outputs of the last computation, valid until the next.
  [[nodiscard]] const CJLTEMeasResults& GetResults() const { return results_; }
  // The block at 30.72 MS/s that was measured: the input block itself when it came at that
  // rate (valid while it is the input), else the rate changer's output; empty when none was.
  [[nodiscard]] const CJCArrayTD& GetWorking() const;
  [[nodiscard]] const CJCArray& GetSymbols() const { return outputs_.GetSymbols(); }
  [[nodiscard]] const CJOFDMEVMArray& GetEVM() const { return outputs_.GetEVM(); }

 private:
  void SetUp();
  int Configure();
  int RunStage(int stage);
  void Measure();

  CJLTERcvrMgrSettings settings_;
  CJLTEMeasResults results_;
  CJOFDMWorkingBlock working_;
  CJOFDMSlotOutputs outputs_;
  std::unique_ptr<CJLTE> lte_;
  std::unique_ptr<CJLTEPUSCHRcvr> rcvr_;
  std::unique_ptr<CJOFDMRateChanger> rateChanger_;
};
