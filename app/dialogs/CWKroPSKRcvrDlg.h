#pragma once

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJPSKRcvrForm.h"

class QComboBox;
class QLineEdit;
class CWUnitsButton;

// The "PSK / QAM Control" dialog (number DLG_PSK_RCVR of the UI manager): layout and bindings of
// CJPSKRcvrForm.
class CWKroPSKRcvrDlg : public CWRcvrDialog {
 public:
  CWKroPSKRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QComboBox* symbolType = nullptr;
  QLineEdit* symbolRate = nullptr;
  CWUnitsButton* rateUnits = nullptr;
};
