// The engine's part of the correlating receiver: the reference waveform and the step of each block.
#include <memory>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/CWKroEngine.h"

// Reads the reference slot's whole file in one non-incremental request and hands its samples to
// the correlator. The sample count is kept aside in refSampleCount_ because RunCorrelation checks
// each block against it, so this must run before the first block.
void CWKroEngine::PrepareCorrelation() {
  try {
    CWUIThread& dataManager = Required(links_.dataManager);
    dataManager.SetParam(true, DATAMGR_PARAM_FILE_ACTIVE, kDataMgrReferenceSlot);
    CJDataFileInfo info;
    dataManager.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, kDataMgrReferenceSlot);
    refSampleCount_ = info.numSamples;
    CJFileDataRequest whole;
    whole.incremental = false;
    dataManager.SetParamInOut(whole, DATAMGR_PARAM_READ_DATA, kDataMgrReferenceSlot);
    corrRcvrMgr_.SetSignalToFind(whole.TakeSamples());
    // A measurement shows the coefficients at the block's own rate.
    corrRcvrMgr_.SwitchInterpolationOff();
  }
  CJ_RETHROW_WITH("CWKroEngine::PrepareCorrelation")
}

void CWKroEngine::RunCorrelation() {
  // A block exactly as long as the reference is refused too: with a reference of 1000 samples, a
  // block needs at least 1001.
  if (block_->GetNumPoints() <= refSampleCount_) throw CJError(kCorrInputTooShortMessage);
  corrRcvrMgr_.SetInputData(block_);
  corrRcvrMgr_.ComputeAll();
  SetWindow(WindowId::Correlation, corrRcvrMgr_.GetSettings().jtfOn, CORR_PARAM_FREQ_NOTATION);
  // The window gets a sealed copy, so it does not depend on the manager's output, which the next
  // block computes anew.
  auto output = std::make_unique<CJCArrayTD>();
  output->Set(&corrRcvrMgr_.GetOutput());
  SetWindow(WindowId::Correlation, MakeSnapshot(std::move(output)), SPGM_PARAM_DATA);
}
