#include "engine/CJWLANaReceiver.h"

#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "core/CJOFDMEVMArray.h"
#include "engine/CJBERMgr.h"
#include "engine/CJEnginePublisher.h"

void CJWLANaReceiver::Prepare(CJEnginePublisher& /*publisher*/, CWUIThread* /*dataManager*/) {
  mgr_.ResetEqualizer();
}

bool CJWLANaReceiver::Publish(CJEnginePublisher& publisher, bool countBitErrors) {
  const CJWLANMeasResults& r = mgr_.GetResults();
  publisher.ShowResults(r, MEAS_RESULTS_WLANA);
  if (r.frameFound) {
    publisher.ShowProcessed(publisher.SealCopy(mgr_.GetProcessed()));
    publisher.ShowConstellation(&mgr_.GetSymbols());
    const CJOFDMEVMArray& evm = mgr_.GetEVM();
    if (evm.GetTrace1().GetNumPoints() > 0 && evm.GetTrace2().GetNumPoints() > 0) publisher.ShowEVM(evm);
    // A burst that gave no bits (no SIGNAL, a frame cut short) has nothing to count: it is no
    // reason to end a bit-error run.
    if (countBitErrors && BitsToCount() != nullptr) return true;
    publisher.RepaintResults();
  } else if (!(r.shortTSFound && r.longTSFound)) {
    publisher.ClearOFDMDisplays();
  }
  // A block whose training sequences were found keeps the last frame's displays.
  return false;
}

const char* CJWLANaReceiver::BitsReferenceSuffix() const {
  switch (mgr_.GetBERBitLocation()) {
    case CJWLANaRcvrMgrSettings::kBERUserBits:
      return ".user.bitbin";
    case CJWLANaRcvrMgrSettings::kBERChannelBits:
      return ".channel.bitbin";
    default:
      return "";
  }
}

void CJWLANaReceiver::FeedBitErrors(CJBERMgr& counter) const { counter.SetRcvrBits(BitsToCount()); }

const CJChArrayTD* CJWLANaReceiver::BitsToCount() const {
  const CJChArrayTD* bits = nullptr;
  switch (mgr_.GetBERBitLocation()) {
    case CJWLANaRcvrMgrSettings::kBERUserBits:
      bits = &mgr_.GetUserBits();
      break;
    case CJWLANaRcvrMgrSettings::kBERChannelBits:
      bits = &mgr_.GetChannelBits();
      break;
    default:
      return nullptr;
  }
  return bits->GetNumPoints() > 0 ? bits : nullptr;
}
