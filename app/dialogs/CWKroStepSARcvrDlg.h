#pragma once

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJStepSARcvrForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class CWUnitsButton;

// The "Stepped Spectrum Analyzer Control" dialog (number DLG_STEPSA_RCVR of the UI manager): layout
// and bindings of CJStepSARcvrForm. It appears where it was last, not centred over the main window.
class CWKroStepSARcvrDlg : public CWRcvrDialog {
 public:
  CWKroStepSARcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QLineEdit* startFreq = nullptr;
  CWUnitsButton* startUnits = nullptr;
  QLineEdit* stopFreq = nullptr;
  CWUnitsButton* stopUnits = nullptr;
  QComboBox* rbw = nullptr;  // editable: a pick from the list or any typed value
  CWUnitsButton* rbwUnits = nullptr;
  QCheckBox* autoRBW = nullptr;

 protected:
  void PlaceOnShow() override {}
};
