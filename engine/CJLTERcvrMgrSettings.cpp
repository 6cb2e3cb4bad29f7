#include "engine/CJLTERcvrMgrSettings.h"

#include <type_traits>

#include "core/CJError.h"
#include "core/SettingsRecord.h"

// The equaliser switch is written for the dialog's benefit but a recall leaves it as it is.
template <typename Self, typename Visit>
void CJLTERcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("LTERcvr:Signal", r.signal);
  visit("LTERcvr:Bandwidth", r.bandwidth);
  visit("LTERcvr:Cyclic prefix type", r.cyclicPrefixType);
  visit("LTERcvr:Modulation type", r.modulationType);
  if constexpr (std::is_const_v<Self>) visit("LTERcvr:Eq on", r.eqOn);
  visit("LTERcvr:Eq type", r.eqType);
}

template class CJSettingsRecord<CJLTERcvrMgrSettings>;
