/*
 * Pairs the texts of the shared signal and cyclic-prefix lists with their codes; each list is
 * built on the first call and returned by reference.
 */
#include "app/forms/CJOFDMRcvrChoices.h"

#include "demod/ofdm/NumerologyCodes.h"

static_assert(static_cast<int>(LTE_SIGNAL_PUSCH) == static_cast<int>(NR_SIGNAL_PUSCH),
              "the LTE and NR dialogs share one signal list");

const CJChoiceCodes& CJOFDMRcvrChoices::Signals() {
  static const CJChoiceCodes kCodes = {{"PUSCH", NR_SIGNAL_PUSCH}};
  return kCodes;
}

const CJChoiceCodes& CJOFDMRcvrChoices::CyclicPrefixes() {
  static const CJChoiceCodes kCodes = {{"Normal", CP_NORMAL}, {"Extended", CP_EXTENDED}};
  return kCodes;
}
