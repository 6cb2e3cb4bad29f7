#include "engine/CJDocsisRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template <typename Self, typename Visit>
void CJDocsisRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("DOCSISRcvr:Version", r.version);
  visit("DOCSISRcvr:Signal", r.signal);
  visit("DOCSISRcvr:Symbol type", r.symbolType);
  visit("DOCSISRcvr:IQ offset corxn on", r.iqOffsetCorrectionOn);
  visit("DOCSISRcvr:IQ imbalance corxn on", r.iqImbalanceCorrectionOn);
}

template class CJSettingsRecord<CJDocsisRcvrMgrSettings>;
