#pragma once

#include <functional>

class CWUIThread;

// The threads that remote commands drive (the engine reports the receiver and input types it holds to
// the main window itself). A link left null is not there: a command that needs it fails with kNoRemoteThreadMessage.
struct RemoteLinks {
  CWUIThread* engine = nullptr;       // ENGINE_PARAM, start and stop
  CWUIThread* dataManager = nullptr;  // DATAMGR_PARAM
  CWUIThread* iioManager = nullptr;   // IIOXcvrParamId
};

// Gives the links afresh for every block: the application's threads start after remote control, so the
// parser asks for them only when a client's commands arrive. Empty: no thread is there.
using RemoteLinksSource = std::function<RemoteLinks()>;

inline constexpr char kNoRemoteThreadMessage[] = "The receiver thread that the command needs is not running.";
