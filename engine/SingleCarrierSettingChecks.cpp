/*
 * Throws a CJError for a symbol rate or roll-off outside its range and returns silently otherwise.
 */
#include "engine/SingleCarrierSettingChecks.h"

#include "core/CJError.h"
#include "dsp/CJRecvFilter.h"

void CheckSymbolRateSetting(double symbolRateSps) {
  // Written so that NaN fails both comparisons.
  if (!(symbolRateSps > kMinSymbolRateSps && symbolRateSps <= kMaxSymbolRateSps)) {
    throw CJError(kInvalidSymbolRateSettingMessage);
  }
}

void CheckRollOffSetting(int filterType, float rollOff) {
  if (filterType != CJRecvFilter::kFilterRaisedCosine && filterType != CJRecvFilter::kFilterRootRaisedCosine) return;
  // The negated range also refuses NaN; 0 is refused and 1 passes.
  if (!(rollOff > 0.0F && rollOff <= 1.0F)) throw CJError(kInvalidRollOffSettingMessage);
}
