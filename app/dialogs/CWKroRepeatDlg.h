#pragma once

#include <functional>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJRepeatForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class CWUnitsButton;

// The "Repeat" dialog (number DLG_REPEAT of the UI manager): layout and bindings of CJRepeatForm, the
// segment fields in the group "Repeated Reading from a File", each with its unit button.
class CWKroRepeatDlg : public CWResidentDialog {
 public:
  CWKroRepeatDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QComboBox* repeatType = nullptr;
  QLineEdit* numRepeats = nullptr;
  QLineEdit* pace = nullptr;
  QLineEdit* segmentDuration = nullptr;
  QLineEdit* segmentInterval = nullptr;
  CWUnitsButton* durationUnits = nullptr;
  CWUnitsButton* intervalUnits = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* closeButton = nullptr;
};
