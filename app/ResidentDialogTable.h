#pragma once

#include <functional>
#include <vector>

#include "app/AppThreadIds.h"
#include "app/forms/CJThreadLink.h"

class CJFileChooser;
class CWResidentDialog;
class CWUIThread;
class CWWindowPort;
class QWidget;

// What the makers of the resident dialogs are given.
struct CWDialogContext {
  QWidget* mainWindow = nullptr;           // the owner of every dialog
  std::function<void()> raiseMainWindow;  // brings the main window to the front
  CWWindowPort* mainPort = nullptr;        // posts to the main window
  CJFileChooser* chooser = nullptr;        // the file dialogs of Browse
  // A thread of the application by row; null while it does not run.
  std::function<CWUIThread*(AppThreadId)> thread;

  [[nodiscard]] CWUIThread* Thread(AppThreadId id) const { return thread ? thread(id) : nullptr; }
  // A link that finds a thread when a dialog needs it (the dialogs exist before the threads start).
  [[nodiscard]] CJThreadLink Link(AppThreadId id) const {
    return [context = *this, id] { return context.Thread(id); };
  }
};

// One resident dialog of the UI manager: its number and how to make it (hidden, owned by the main
// window).
struct CWResidentDialogRow {
  int dialog;
  std::function<CWResidentDialog*(const CWDialogContext&)> make;
};

// The application's resident dialogs, one row each; a number without a row shows nothing. The dialog
// host creates them in its own order, whatever the order of the rows.
std::vector<CWResidentDialogRow> ResidentDialogRows();
