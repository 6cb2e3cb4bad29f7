#include "engine/CJLTERcvrMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template class CJSettingsRecord<CJLTERcvrMgrSettings>;
