#pragma once

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJWLANRcvrForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The "802.11a/g Control" dialog (number DLG_WLAN_RCVR of the UI manager): layout and bindings of
// CJWLANRcvrForm, in the groups "SIGNAL Detection" and "Bit Error Rate".
class CWKroWLANRcvrDlg : public CWRcvrDialog {
 public:
  CWKroWLANRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QCheckBox* autoDetect = nullptr;
  QComboBox* bitRate = nullptr;
  QLineEdit* numSymbols = nullptr;
  QCheckBox* measureBER = nullptr;
  QComboBox* bitLocation = nullptr;
};
