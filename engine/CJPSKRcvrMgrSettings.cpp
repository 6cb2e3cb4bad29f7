#include "engine/CJPSKRcvrMgrSettings.h"

#include "core/SettingsRecord.h"

template class CJSettingsRecord<CJPSKRcvrMgrSettings>;
