#include "engine/CJDvbRcvrMgrSettings.h"

#include <string>

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template <typename Self, typename Visit>
void CJDvbRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("DVBRcvr:Standard", r.standard);
  visit("DVBRcvr:Symbol type", r.symbolType);
  for (std::size_t i = 0; i < r.gammas.size(); ++i) {
    visit("DVBRcvr:Gamma " + std::to_string(i + 1), r.gammas[i]);
  }
  visit("DVBRcvr:Symbol rate", r.symbolRateSps);
  visit("DVBRcvr:Use exact symbol rate", r.useExactSymbolRate);
  visit("DVBRcvr:Receive filter type", r.receiveFilterType);
  visit("DVBRcvr:Receive filter parameter", r.receiveFilterParameter);
  visit("DVBRcvr:Frame length", r.frameLength);
  visit("DVBRcvr:Waveform id", r.waveformId);
  visit("DVBRcvr:Zif corxn on", r.zifCorrectionOn);
  visit("DVBRcvr:Adaptive eq on", r.adaptiveEqOn);
  visit("DVBRcvr:Avg EVM on", r.avgEvmOn);
}

template class CJSettingsRecord<CJDvbRcvrMgrSettings>;
