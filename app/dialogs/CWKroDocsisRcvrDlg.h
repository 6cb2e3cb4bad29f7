#pragma once

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJDocsisRcvrForm.h"

class QComboBox;

// The "DOCSIS Control" dialog (number DLG_DOCSIS_RCVR of the UI manager): layout and bindings of
// CJDocsisRcvrForm.
class CWKroDocsisRcvrDlg : public CWRcvrDialog {
 public:
  CWKroDocsisRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QComboBox* modulation = nullptr;
};
