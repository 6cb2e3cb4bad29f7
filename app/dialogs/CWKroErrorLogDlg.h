#pragma once

#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJErrorLogForm.h"
#include "app/forms/CJReloadPacer.h"

class QListWidget;
class QPushButton;

// The "Remote Error Log" dialog (number DLG_ERROR_LOG of the UI manager): the newest lines of the
// error log, with "Clear Log" and "Refresh". The log is read on each show and whenever ReportError
// has appended to it (OnMsgErrorLogUpdated, also while the dialog is hidden); a client whose every
// command fails makes a record after the other, so the notices are paced: at most one reload each
// kReloadInterval, and one after the last notice. The close box hides it; it has no close button.
class CWKroErrorLogDlg : public CWResidentDialog {
 public:
  static constexpr std::chrono::milliseconds kReloadInterval{200};

  explicit CWKroErrorLogDlg(QWidget* mainWindow);

  // WM_ERROR_LOG_UPDATED.
  void OnMsgErrorLogUpdated();

  QListWidget* list = nullptr;
  QPushButton* clearButton = nullptr;
  QPushButton* refreshButton = nullptr;

 private:
  CJErrorLogForm& LogForm();
  // Reads the log now and shows it.
  void Reload();

  CJReloadPacer pacer_{kReloadInterval};
};
