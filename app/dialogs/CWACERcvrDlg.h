#pragma once

#include <functional>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJACERcvrForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The ACE board dialogs (numbers DLG_ACE_AD908X and DLG_ACE_ADRV9040 of the UI manager): layout and
// bindings of CJACERcvrForm. They open where they were last, not centred.
class CWACERcvrDlg : public CWResidentDialog {
 public:
  CWACERcvrDlg(CJACERcvrForm::Board board, QWidget* mainWindow, std::function<void()> raiseMainWindow);

  QComboBox* channel = nullptr;
  QLineEdit* fileDelay = nullptr;     // ADRV9040 only
  QLineEdit* gainAdj = nullptr;
  QCheckBox* rescale = nullptr;       // ADRV9040 only
  QCheckBox* onlyReadBin = nullptr;   // ADRV9040 only
  QPushButton* applyButton = nullptr;
  QPushButton* closeButton = nullptr;

 protected:
  void PlaceOnShow() override {}
};
