#pragma once

#include <functional>

class CWUIThread;
class CWWindowPort;

// The threads that remote commands drive, and the main window that hears of receiver and input type
// changes. A link left null is not there: a command that needs it fails with kNoRemoteThreadMessage.
struct RemoteLinks {
  CWUIThread* engine = nullptr;       // ENGINE_PARAM, start and stop
  CWUIThread* dataManager = nullptr;  // DATAMGR_PARAM
  CWUIThread* iioManager = nullptr;   // IIOXcvrParamId
  CWWindowPort* mainWindow = nullptr;  // not posted to: the engine reports the selections it holds
};

// Gives the links afresh for every block: the application's threads start after remote control, so the
// parser asks for them only when a client's commands arrive. Empty: no thread is there.
using RemoteLinksSource = std::function<RemoteLinks()>;

inline constexpr char kNoRemoteThreadMessage[] = "The receiver thread that the command needs is not running.";
