#pragma once

#include <functional>
#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJTCPControlForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The "Remote Connection" dialog (number DLG_TCP_CONTROL of the UI manager): layout and bindings of
// CJTCPControlForm. The host name, address and port sit in the group "My LAN Parameters".
class CWKroTCPControlDlg : public CWResidentDialog {
 public:
  CWKroTCPControlDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow,
                     std::unique_ptr<CJTCPControlForm> form = std::make_unique<CJTCPControlForm>());

  QCheckBox* allowBox = nullptr;
  QLineEdit* hostName = nullptr;
  QLineEdit* address = nullptr;
  QLineEdit* port = nullptr;
  QPushButton* applyButton = nullptr;

 protected:
  void PlaceOnShow() override;
};
