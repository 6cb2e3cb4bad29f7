#include "engine/CJPSKRcvrMgrSettings.h"

#include "core/SettingsRecord.h"
#include "engine/SingleCarrierSettingChecks.h"

void CJPSKRcvrMgrSettings::CheckChangesFrom(const CJPSKRcvrMgrSettings& current) const {
  // Compared exactly: a NaN differs from everything and is checked.
  if (symbolRateSps != current.symbolRateSps) CheckSymbolRateSetting(symbolRateSps);
  if (receiveFilterParameter != current.receiveFilterParameter || receiveFilterType != current.receiveFilterType) {
    CheckRollOffSetting(receiveFilterType, receiveFilterParameter);
  }
}

template class CJSettingsRecord<CJPSKRcvrMgrSettings>;
