#pragma once

#include <array>

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJDvbRcvrForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The "DVB Control" dialog (number DLG_DVB_RCVR of the UI manager): layout and bindings of
// CJDvbRcvrForm, in the groups "DVB-S, DVB-S2X and DVB-RCS2", "DVB-S and DVB-S2X" and "DVB-RCS2".
class CWKroDvbRcvrDlg : public CWRcvrDialog {
 public:
  CWKroDvbRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QComboBox* standard = nullptr;
  QComboBox* symbolType = nullptr;
  std::array<QLineEdit*, 7> gammas{};
  QPushButton* makeGammasButton = nullptr;
};
