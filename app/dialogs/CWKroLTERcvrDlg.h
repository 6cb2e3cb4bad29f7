#pragma once

#include <array>

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJLTERcvrForm.h"

class QComboBox;

// The "LTE Control" dialog (number DLG_LTE_RCVR of the UI manager): layout and bindings of
// CJLTERcvrForm.
class CWKroLTERcvrDlg : public CWRcvrDialog {
 public:
  CWKroLTERcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  // Signal type, bandwidth, cyclic prefix, modulation, equalisation.
  std::array<QComboBox*, 5> lists{};
};
