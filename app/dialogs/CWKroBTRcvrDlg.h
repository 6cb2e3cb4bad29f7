#pragma once

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJBTRcvrForm.h"

// The "Bluetooth Control" dialog (number DLG_BT_RCVR of the UI manager): only Apply and Close, which
// select the Bluetooth receiver or leave the choice as it is.
class CWKroBTRcvrDlg : public CWRcvrDialog {
 public:
  CWKroBTRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);
};
