/*
 * Holds the single instantiation that the header's extern template declaration relies on.
 */
#include "engine/CJDocsisRcvrMgrSettings.h"

#include "core/SettingsRecord.h"

template class CJSettingsRecord<CJDocsisRcvrMgrSettings>;
