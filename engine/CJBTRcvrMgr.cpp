#include "engine/CJBTRcvrMgr.h"

#include "engine/EngineTypes.h"

CJBTRcvrMgr::CJBTRcvrMgr() : CJFSKFamilyRcvrMgr("CJBTRcvrMgr") {
  // Half the stretch: the burst's stages at 8 MHz and its frequency and clock traces keep about 280
  // bytes per resampled sample, and a burst of up to 65 ms at 8 MHz is still many times the longest
  // packet.
  GetReceiver().SetMaxResampledPoints(static_cast<int>(MAX_STRETCH_SAMPLES / 2));
}

const CJBTRcvrMgrSettings& CJBTRcvrMgr::GetSettings() {
  settings_.valid = true;
  return settings_;
}
