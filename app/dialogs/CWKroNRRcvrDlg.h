#pragma once

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJNRRcvrForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class CWUnitsButton;

// The "NR Control" dialog (number DLG_NR_RCVR of the UI manager): layout and bindings of
// CJNRRcvrForm, the resource blocks in the group "Bandwidth" and Point A in "Frequency Reference".
class CWKroNRRcvrDlg : public CWRcvrDialog {
 public:
  CWKroNRRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QComboBox* spacing = nullptr;
  QLineEdit* resourceBlocks = nullptr;
  QLineEdit* minResourceBlocks = nullptr;
  QLineEdit* maxResourceBlocks = nullptr;
  QCheckBox* autoPointA = nullptr;
  QLineEdit* pointA = nullptr;
  CWUnitsButton* pointAUnits = nullptr;
};
