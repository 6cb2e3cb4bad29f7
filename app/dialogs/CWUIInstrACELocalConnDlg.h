#pragma once

#include <functional>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJACEConnForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The "ACE Instrument Local Connection" dialog (number DLG_ACE_CONN of the UI manager): layout and
// bindings of CJACEConnForm.
class CWUIInstrACELocalConnDlg : public CWResidentDialog {
 public:
  // chooser runs Browse and must outlive the dialog.
  CWUIInstrACELocalConnDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJFileChooser& chooser);

  QComboBox* model = nullptr;
  QLineEdit* directory = nullptr;
  QPushButton* browseButton = nullptr;
  QLineEdit* aceVersion = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* closeButton = nullptr;
};
