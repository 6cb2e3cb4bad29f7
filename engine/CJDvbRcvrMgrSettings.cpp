#include "engine/CJDvbRcvrMgrSettings.h"

#include "core/SettingsRecord.h"

template class CJSettingsRecord<CJDvbRcvrMgrSettings>;
