#include "engine/CJNRRcvrMgrSettings.h"

#include <type_traits>

#include "core/CJError.h"
#include "core/SettingsRecord.h"

// The equaliser switch is written for the dialog's benefit but a recall leaves it as it is.
template <typename Self, typename Visit>
void CJNRRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("NRRcvr:Signal", r.signal);
  visit("NRRcvr:Subcarrier spacing type", r.subcarrierSpacingType);
  visit("NRRcvr:Cyclic prefix type", r.cyclicPrefixType);
  visit("NRRcvr:Modulation type", r.modulationType);
  visit("NRRcvr:Precoder on", r.precoderOn);
  visit("NRRcvr:Num resource blocks", r.numResourceBlocks);
  visit("NRRcvr:Auto point A", r.autoPointA);
  visit("NRRcvr:Point A", r.pointAHz);
  if constexpr (std::is_const_v<Self>) visit("NRRcvr:Eq on", r.eqOn);
  visit("NRRcvr:Eq type", r.eqType);
}

template class CJSettingsRecord<CJNRRcvrMgrSettings>;
