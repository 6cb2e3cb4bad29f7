#include "engine/CJFSKRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template class CJSettingsRecord<CJFSKRcvrMgrSettings>;
