#include "engine/CJCorrReceiver.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/CJEnginePublisher.h"
#include "engine/EngineTypes.h"

void CJCorrReceiver::Prepare(CJEnginePublisher& /*publisher*/, CWUIThread* dataManager) {
  try {
    if (dataManager == nullptr) throw CJError(kNoInputLinkMessage);
    dataManager->SetParam(true, DATAMGR_PARAM_FILE_ACTIVE, kDataMgrReferenceSlot);
    CJDataFileInfo info;
    dataManager->GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, kDataMgrReferenceSlot);
    refSampleCount_ = info.numSamples;
    // No block the engine keeps is longer, so such a reference could never be found in one: it is
    // refused before it is read, not after gigabytes of it were.
    if (refSampleCount_ >= MAX_BLOCK_SAMPLES) throw CJError(kCorrInputTooShortMessage);
    CJFileDataRequest whole;
    whole.incremental = false;
    dataManager->SetParamInOut(whole, DATAMGR_PARAM_READ_DATA, kDataMgrReferenceSlot);
    mgr_.SetSignalToFind(whole.TakeSamples());
    // A measurement shows the coefficients at the block's own rate.
    mgr_.SwitchInterpolationOff();
  }
  CJ_RETHROW_WITH("CJCorrReceiver::Prepare")
}

void CJCorrReceiver::Run(const CJSnapshot<CJCArrayTD>& block) {
  if (block->GetNumPoints() <= refSampleCount_) throw CJError(kCorrInputTooShortMessage);
  CJManagedReceiver::Run(block);
}

bool CJCorrReceiver::Publish(CJEnginePublisher& publisher, bool /*countBitErrors*/) {
  publisher.Set(WindowId::Correlation, mgr_.GetSettings().jtfOn, CORR_PARAM_FREQ_NOTATION);
  publisher.Set(WindowId::Correlation, publisher.SealCopy(mgr_.GetOutput()), SPGM_PARAM_DATA);
  return false;
}
