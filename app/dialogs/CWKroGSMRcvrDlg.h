#pragma once

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJGSMRcvrForm.h"

class QLineEdit;

// The "GSM Receiver" dialog (number DLG_GSM_RCVR of the UI manager): layout and bindings of
// CJGSMRcvrForm.
class CWKroGSMRcvrDlg : public CWRcvrDialog {
 public:
  CWKroGSMRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QLineEdit* numTimeslots = nullptr;
};
