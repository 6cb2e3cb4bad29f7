#pragma once

#include "app/dialogs/CWRcvrDialog.h"
#include "app/forms/CJCorrRcvrForm.h"

class QCheckBox;
class QLineEdit;
class CWUnitsButton;

// The "Correlating Receiver" dialog (number DLG_CORR_RCVR of the UI manager): layout and bindings of
// CJCorrRcvrForm, the reference in the group "Waveform File" and the search grid in the group
// "Frequency Stepping".
class CWKroCorrRcvrDlg : public CWRcvrDialog {
 public:
  // chooser runs Browse and must outlive the dialog.
  CWKroCorrRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine,
                   CJThreadLink dataManager, CJFileChooser& chooser);

  QLineEdit* fileName = nullptr;
  QPushButton* browseButton = nullptr;
  QLineEdit* totalTime = nullptr;
  QLineEdit* numSamples = nullptr;
  QLineEdit* sampleRate = nullptr;
  QCheckBox* useStepping = nullptr;
  QLineEdit* startFreq = nullptr;
  QLineEdit* stopFreq = nullptr;
  QLineEdit* stepFreq = nullptr;
  CWUnitsButton* freqUnits = nullptr;
};
