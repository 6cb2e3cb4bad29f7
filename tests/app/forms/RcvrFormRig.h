#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/forms/CJThreadLink.h"
#include "app/forms/ParamStoreThread.h"
#include "core/ThreadMessages.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

// What a receiver form test stands on: a recording engine, the main window the form posts its
// receiver type to, and the errors reported.
struct RcvrFormRig {
  RcvrFormRig() { engine.Start(mainWindow); }

  // The receiver types posted to the main window, in order.
  std::vector<int> PostedRcvrTypes() const {
    std::vector<int> types;
    for (const RecordingWindowPort::Posted& posted : mainWindow.Messages()) {
      if (posted.message == WM_SET_RCVR_TYPE) types.push_back(static_cast<int>(posted.wParam));
    }
    return types;
  }
  // The engine's log of sets, in the order served ("engine set 7", "engine nowait 14").
  std::vector<std::string> EngineSets() { return engine.Served(); }

  CapturedErrors errors;
  RecordingWindowPort mainWindow;
  ParamStoreThread engine{"engine"};
  CJThreadLink link{[this] { return &engine; }};
};
