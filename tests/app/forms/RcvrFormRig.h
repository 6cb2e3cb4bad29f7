#pragma once

#include <string>
#include <vector>

#include "app/forms/CJThreadLink.h"
#include "app/forms/ParamStoreThread.h"
#include "engine/EngineTypes.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

// What a receiver form test stands on: a recording engine (which holds the receiver selection), the
// main window, and the errors reported.
struct RcvrFormRig {
  RcvrFormRig() { engine.Start(mainWindow); }

  // The receiver types selected on the engine (no-wait sets of its receiver type), in order.
  std::vector<int> SelectedRcvrTypes() { return engine.NoWaitInts(ENGINE_PARAM_RCVR_TYPE); }
  // The engine's log of sets, in the order served ("engine set 7", "engine nowait 14").
  std::vector<std::string> EngineSets() { return engine.Served(); }

  CapturedErrors errors;
  RecordingWindowPort mainWindow;
  ParamStoreThread engine{"engine"};
  CJThreadLink link{[this] { return &engine; }};
};
