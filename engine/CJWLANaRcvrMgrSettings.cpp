#include "engine/CJWLANaRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template <typename Self, typename Visit>
void CJWLANaRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("WLANaRcvr:Auto detect SIGNAL", r.autoDetectSignal);
  visit("WLANaRcvr:Bit rate", r.bitRate);
  visit("WLANaRcvr:Num symbols per frame", r.numSymbolsPerFrame);
  visit("WLANaRcvr:Eq on", r.eqOn);
  visit("WLANaRcvr:Eq type", r.eqType);
  visit("WLANaRcvr:BER on", r.berOn);
  visit("WLANaRcvr:BER bit location", r.berBitLocation);
}

template class CJSettingsRecord<CJWLANaRcvrMgrSettings>;
