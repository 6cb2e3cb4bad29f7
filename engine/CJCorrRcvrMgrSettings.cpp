/*
 * Instantiates the record base here once, for the header's extern template declaration.
 */
#include "engine/CJCorrRcvrMgrSettings.h"

#include "core/SettingsRecord.h"

template class CJSettingsRecord<CJCorrRcvrMgrSettings>;
