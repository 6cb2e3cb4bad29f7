#pragma once

#include "app/forms/CJFormModel.h"

// The form of the "Remote Error Log" dialog: the newest lines of the error log (CJErrorLog), which
// ReportError appends to while a remote client is connected. The list is read again on each show, on
// Refresh, after Clear and when the log has grown (WM_ERROR_LOG_UPDATED); without a log name or file
// it is empty.
class CJErrorLogForm : public CJFormModel {
 public:
  // Control ids of the dialog.
  enum : int {
    kList = 1051,
    kClear = 1053,    // button "Clear Log"
    kRefresh = 1057,  // button "Refresh"
  };

  CJErrorLogForm();

  // Reads the log into the list.
  void LoadErrorLog();
  // Empties the log file (between two records, never inside one), then reads it.
  void OnClearButton();

 protected:
  void Load() override { LoadErrorLog(); }
  // The dialog has nothing to apply.
  void Apply() override {}
};
