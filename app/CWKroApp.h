#pragma once

#include <chrono>
#include <memory>

#include "app/CWKroThreadTable.h"

class CWGuiWindowPort;
class CWKroDialogHost;
class CWKroFrameCore;
class CWKroMainWndw;
class CWWindowWidgetSet;
class QSocketNotifier;

// The application: brings the system up (identity, folders and settings file, the main window, then
// the 22 threads one after the other), runs the GUI thread's event loop, and takes the system down
// when the main window closes: every thread is asked to quit, the main window goes, and each thread
// is waited for within its bound. SIGTERM and SIGINT close the main window as "Exit" does.
//
// Needs the QApplication of the process; lives on its thread.
class CWKroApp {
 public:
  // override and leastJoinBound: see CWKroThreadTable.
  explicit CWKroApp(CWKroThreadOverride override = nullptr,
                    std::chrono::milliseconds leastJoinBound = std::chrono::milliseconds::zero());
  ~CWKroApp();
  CWKroApp(const CWKroApp&) = delete;
  CWKroApp& operator=(const CWKroApp&) = delete;

  // Runs the application to its end. 0 after an orderly shut-down; 1 when start-up failed (after its
  // error dialog) or a thread did not end within its bound (its name on standard error).
  int Run();

 private:
  bool InitInstance();
  // Raises the settings store's "Error opening settings file." when the per-user folder is missing or
  // not writable.
  static void CheckUserDirectory();
  void ShutDown();
  void WatchStopSignals();

  std::unique_ptr<CWKroThreadTable> threads_;
  std::unique_ptr<CWGuiWindowPort> mainPort_;
  std::unique_ptr<CWKroFrameCore> frameCore_;
  std::unique_ptr<CWKroMainWndw> mainWindow_;
  std::unique_ptr<CWWindowWidgetSet> windowWidgets_;
  std::unique_ptr<CWKroDialogHost> dialogHost_;
  std::unique_ptr<QSocketNotifier> stopSignals_;
  bool shutDown_ = false;
  int status_ = 0;
};
