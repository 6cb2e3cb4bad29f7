#include "engine/CJPSKRcvrMgrSettings.h"

#include "core/SettingsRecord.h"
#include "engine/SingleCarrierSettingChecks.h"

void CJPSKRcvrMgrSettings::CheckChangesFrom(const CJPSKRcvrMgrSettings& current) const {
  // Compared exactly: a NaN differs from everything and is checked.
  if (symbolRateSps != current.symbolRateSps) CheckSymbolRateSetting(symbolRateSps);
  // Only a roll-off being set: a filter type switched on before its roll-off (the order in which a
  // client sets them) is taken, and a run without a usable roll-off says so when it starts.
  if (receiveFilterParameter != current.receiveFilterParameter) {
    CheckRollOffSetting(receiveFilterType, receiveFilterParameter);
  }
}

template class CJSettingsRecord<CJPSKRcvrMgrSettings>;
