/*
 * Instantiates the settings record's shared save and recall code once, here.
 */
#include "engine/CJStepSpecAnMgrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

template class CJSettingsRecord<CJStepSpecAnMgrSettings>;
