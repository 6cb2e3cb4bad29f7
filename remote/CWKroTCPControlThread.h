#pragma once

#include <atomic>
#include <memory>

#include "core/CWUIThread.h"
#include "remote/RemoteLinks.h"

class CWKroTCPControl;

// The remote-control thread: owns the remote-control settings (CWKroTCPControl) and serves their get
// and set requests and the settings chain. The dialog and the settings chain reach the settings only
// through this thread's queue. When it ends it ends the connection thread as well.
class CWKroTCPControlThread : public CWUIThread {
 public:
  // The thread with default settings (connections disabled, port 5025), whose clients drive the
  // threads of links.
  explicit CWKroTCPControlThread(RemoteLinksSource links = {});
  // The thread with the given settings object (tests shorten its send time-out).
  explicit CWKroTCPControlThread(std::unique_ptr<CWKroTCPControl> control);
  ~CWKroTCPControlThread() override;

 protected:
  void OnMsgGetParam(CWGetSetData& request) override;
  void OnMsgSetParam(CWGetSetData& request) override;
  void OnMsgSaveSettings(CJAppSettings& settings) override;
  void OnMsgRecallSettings(CJAppSettings& settings) override;
  void ExitInstance() override;

 private:
  std::unique_ptr<CWKroTCPControl> control_;
};

// The application's remote-control thread; set at start-up, cleared when the thread object is deleted.
extern std::atomic<CWKroTCPControlThread*> gTCPControlThread;
