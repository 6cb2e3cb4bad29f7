#pragma once

#include <string>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJInputTxtForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The modal "Txt File Parameters" dialog: layout and bindings of CJInputTxtForm. Built on the stack
// by the input dialog's Apply and run with exec(), which is Accepted after an Apply. It shows only
// what is asked: asked for the centre frequency alone, it has no sample-rate row and no rescale box
// (both pointers stay null).
class CWKroInputTxtDlg : public CWResidentDialog {
 public:
  CWKroInputTxtDlg(QWidget* parent, CJThreadLink dataManager, CJInputTxtForm::Asked asked, std::string fileName);

  QLineEdit* sampleRate = nullptr;
  QLineEdit* centerFreq = nullptr;
  QCheckBox* normalize = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* cancelButton = nullptr;
};
