#pragma once

#include "core/CWUIThread.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"

// The engine settings record that a dialog fills before it sends it: the engine's record in force with
// no group valid. The dialog marks valid only the groups it fills, and the engine applies only those;
// a field of those groups that the dialog leaves keeps the engine's value. Without an engine (null),
// nothing is sent: the record is the empty one.
inline CWKroEngineSettings EngineDialogRecord(CWUIThread* engine) {
  CWKroEngineSettings settings;
  if (engine == nullptr) return settings;
  engine->GetParam(kEngineSettings, settings);
  settings.repeatValid = settings.fileValid = settings.berValid = settings.userMathValid = false;
  return settings;
}
