#include "engine/CJFSKRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template <typename Self, typename Visit>
void CJFSKRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("FSKRcvr:Symbol type", r.symbolType);
  visit("FSKRcvr:Symbol rate", r.symbolRateSps);
}

template class CJSettingsRecord<CJFSKRcvrMgrSettings>;
