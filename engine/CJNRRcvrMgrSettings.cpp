#include "engine/CJNRRcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template class CJSettingsRecord<CJNRRcvrMgrSettings>;
