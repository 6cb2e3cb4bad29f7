/*
 * Lets an unchanged symbol rate pass unchecked, even an unusable one; only a differing rate
 * reaches CheckSymbolRateSetting.
 */
#include "engine/CJDvbRcvrMgrSettings.h"

#include "core/SettingsRecord.h"
#include "engine/SingleCarrierSettingChecks.h"

void CJDvbRcvrMgrSettings::CheckChangesFrom(const CJDvbRcvrMgrSettings& current) const {
  if (symbolRateSps != current.symbolRateSps) CheckSymbolRateSetting(symbolRateSps);
}

template class CJSettingsRecord<CJDvbRcvrMgrSettings>;
