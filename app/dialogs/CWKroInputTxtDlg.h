#pragma once

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJInputTxtForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The modal "Txt File Parameters" dialog: layout and bindings of CJInputTxtForm. Built on the stack
// by the input dialog's Apply and run with exec(), which is Accepted after an Apply.
class CWKroInputTxtDlg : public CWResidentDialog {
 public:
  CWKroInputTxtDlg(QWidget* parent, CJThreadLink dataManager);

  QLineEdit* sampleRate = nullptr;
  QLineEdit* centerFreq = nullptr;
  QCheckBox* normalize = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* cancelButton = nullptr;
};
