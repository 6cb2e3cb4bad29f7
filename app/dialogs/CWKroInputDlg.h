#pragma once

#include <functional>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJInputForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The "Input File" dialog (number DLG_INPUT of the UI manager): layout and bindings of CJInputForm.
// Its Apply runs the modal "Txt File Parameters" dialog (CWKroInputTxtDlg) where the form asks.
class CWKroInputDlg : public CWResidentDialog {
 public:
  // links.runTxtFileDialog is provided here; chooser runs Browse and must outlive the dialog.
  CWKroInputDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJInputForm::Links links,
                CJFileChooser& chooser);

  QLineEdit* fileName = nullptr;
  QPushButton* browseButton = nullptr;
  QComboBox* txtFormat = nullptr;
  QCheckBox* useSignalInfo = nullptr;
  QLineEdit* totalTime = nullptr;
  QLineEdit* numPoints = nullptr;
  QLineEdit* timeOrigin = nullptr;
  QLineEdit* sampleRate = nullptr;
  QLineEdit* centerFreq = nullptr;
  QListWidget* modulation = nullptr;
  QCheckBox* useStartTime = nullptr;
  QLineEdit* startTime = nullptr;
  QCheckBox* useStopTime = nullptr;
  QLineEdit* stopTime = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* cancelButton = nullptr;
};
