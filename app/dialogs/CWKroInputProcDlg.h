#pragma once

#include <functional>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJInputProcForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The "Input Processing" dialog (number DLG_INPUT_PROC of the UI manager): layout and bindings of
// CJInputProcForm, one row per stage: its box, its value and, for the frequency, the unit button.
class CWKroInputProcDlg : public CWResidentDialog {
 public:
  CWKroInputProcDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine);

  QCheckBox* shiftFrequency = nullptr;
  QLineEdit* frequency = nullptr;
  QCheckBox* interpolate = nullptr;
  QLineEdit* interpolationRate = nullptr;
  QCheckBox* decimate = nullptr;
  QLineEdit* decimationRate = nullptr;
  QCheckBox* filter = nullptr;
  QComboBox* passband = nullptr;
  QCheckBox* rotatePhase = nullptr;
  QLineEdit* phase = nullptr;
  QCheckBox* addNoise = nullptr;
  QLineEdit* noiseLevel = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* closeButton = nullptr;
};
