#pragma once

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJFSKRcvrForm.h"

class QLineEdit;
class CWUnitsButton;

// The "FSK Receiver" dialog (number DLG_FSK_RCVR of the UI manager): layout and bindings of
// CJFSKRcvrForm, the symbol type in the group "Symbols".
class CWKroFSKRcvrDlg : public CWRcvrDialog {
 public:
  CWKroFSKRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QLineEdit* symbolRate = nullptr;
  CWUnitsButton* rateUnits = nullptr;
};
