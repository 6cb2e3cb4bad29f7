#pragma once

#include <functional>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJUserMathForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The "User Math" dialog (number DLG_USER_MATH of the UI manager): layout and bindings of
// CJUserMathForm. An Apply hides the dialog and leaves the main window where it is.
class CWKroUserMathDlg : public CWResidentDialog {
 public:
  // chooser runs Browse and must outlive the dialog.
  CWKroUserMathDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine,
                   CJThreadLink userMath, CJFileChooser& chooser);

  QCheckBox* useUserMath = nullptr;
  QLineEdit* libraryPath = nullptr;
  QPushButton* browseButton = nullptr;
  QCheckBox* returnData = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* closeButton = nullptr;
};
