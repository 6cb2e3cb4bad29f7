#pragma once

#include "demod/singlecarrier/CJFSKPipeline.h"
#include "demod/singlecarrier/CJRemoveLowSignal.h"

// Receiver of 2-, 4- and 8-level FSK bursts: the FSK pipeline with the block trimmed to the burst
// it holds. The FSK receiver manager sets the symbol rate and type, hands over each block with
// SetInputData, runs ComputeAll and copies the outputs; trails name "CJFSKRcvr::<Method>".
class CJFSKRcvr : public CJFSKPipeline {
 public:
  // Symbol rate the engine builds the receiver with, Hz.
  static constexpr double kDefaultSymbolRateHz = 1e6;

  CJFSKRcvr();

 private:
  CJRemoveLowSignal trim_;
};
