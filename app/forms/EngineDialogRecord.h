#pragma once

#include "engine/CWKroEngineSettings.h"
#include "engine/EngineTypes.h"

// The engine settings record that a dialog fills before it sends it: 1 repeat, "Continuous", a pace of
// 1.0 s, no group valid. The dialog marks valid only the groups it fills, and the engine applies only
// those.
inline CWKroEngineSettings EngineDialogRecord() {
  CWKroEngineSettings settings;
  settings.repeatNumber = 1;
  settings.repeatType = REPEAT_TYPE_CONTINUOUS;
  settings.paceSec = 1.0F;
  return settings;
}
