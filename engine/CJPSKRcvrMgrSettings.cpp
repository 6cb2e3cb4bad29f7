#include "engine/CJPSKRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template <typename Self, typename Visit>
void CJPSKRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("PSKRcvr:Offset carrier on", r.offsetCarrierOn);
  visit("PSKRcvr:Offset span", r.offsetSpanHz);
  visit("PSKRcvr:Offset freq shift", r.offsetFreqShiftHz);
  visit("PSKRcvr:Symbol type", r.symbolType);
  visit("PSKRcvr:Symbol rate", r.symbolRateSps);
  visit("PSKRcvr:Use exact symbol rate", r.useExactSymbolRate);
  visit("PSKRcvr:Receive filter type", r.receiveFilterType);
  visit("PSKRcvr:Receive filter parameter", r.receiveFilterParameter);
  visit("PSKRcvr:IQ offset corxn on", r.iqOffsetCorrectionOn);
  visit("PSKRcvr:IQ imbalance corxn on", r.iqImbalanceCorrectionOn);
  visit("PSKRcvr:Adaptive eq on", r.adaptiveEqOn);
  visit("PSKRcvr:Find frame on", r.findFrameOn);
}

template class CJSettingsRecord<CJPSKRcvrMgrSettings>;
