/*
 * Instantiates the receiver settings' shared record code once, here.
 */
#include "engine/CJWLANaRcvrMgrSettings.h"

#include "core/SettingsRecord.h"

template class CJSettingsRecord<CJWLANaRcvrMgrSettings>;
