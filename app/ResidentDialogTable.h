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

// The instrument manager a resident dialog talks to, given to it before each show: the connection
// dialogs choose the board, the board dialogs set it up and reread their manager's settings on a
// refresh. The ACE connection dialog talks to the ACE manager only.
enum class CWDialogInstrument { NoInstrument, IIOConnection, IIOBoard, ACEConnection, ACEBoard };

// One resident dialog of the UI manager: its number, its instrument manager and how to make it
// (hidden, owned by the main window).
struct CWResidentDialogRow {
  int dialog;
  CWDialogInstrument instrument;
  std::function<CWResidentDialog*(const CWDialogContext&)> make;
};

// The application's resident dialogs, one row each, in the order in which the dialog host creates
// them; a number without a row shows nothing.
std::vector<CWResidentDialogRow> ResidentDialogRows();

// Whether MSG_REFRESH_DIALOG serves the number: the application's instrument board dialogs.
bool IsRefreshedDialog(int dialog);
