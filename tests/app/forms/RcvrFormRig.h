#pragma once

#include <string>
#include <vector>

#include "app/forms/CJThreadLink.h"
#include "app/forms/ParamStoreThread.h"
#include "engine/EngineTypes.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

// What a receiver form test stands on: a recording engine (which holds the receiver selection), the
// main window, and the errors reported. Like the engine, it holds every receiver's record from the
// start (a new program's), which Apply changes; a test presets the records it shows.
struct RcvrFormRig {
  RcvrFormRig() {
    engine.Preset(ENGINE_PARAM_SETTINGS, CWKroEngineSettings{});
    engine.Preset(ENGINE_PARAM_WLAN, CJWLANaRcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_LTE, CJLTERcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_NR, CJNRRcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_BT, CJBTRcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_PSK, CJPSKRcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_DVB, CJDvbRcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_DOCSIS, CJDocsisRcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_FSK, CJFSKRcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_GSM, CJGSMRcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_CORR, CJCorrRcvrMgrSettings{});
    engine.Preset(ENGINE_PARAM_STEP_SA, CJStepSpecAnMgrSettings{});
    engine.Start(mainWindow);
  }

  // The receiver types selected on the engine (no-wait sets of its receiver type), in order.
  std::vector<int> SelectedRcvrTypes() { return engine.NoWaitInts(ENGINE_PARAM_RCVR_TYPE); }
  // The engine's log of sets, in the order served ("engine set 7", "engine nowait 14").
  std::vector<std::string> EngineSets() { return engine.Served(); }

  CapturedErrors errors;
  RecordingWindowPort mainWindow;
  ParamStoreThread engine{"engine"};
  CJThreadLink link{[this] { return &engine; }};
};
