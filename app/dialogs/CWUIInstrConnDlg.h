#pragma once

#include <functional>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJInstrConnForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

// The "Instrument Connection" dialog (number DLG_IIO_CONN of the UI manager): layout and bindings of
// CJInstrConnForm. The IP address is a line edit of four dotted numbers. While a USB scan runs, Scan is
// greyed out and a timer collects the result, so the dialog keeps answering.
class CWUIInstrConnDlg : public CWResidentDialog {
 public:
  CWUIInstrConnDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJUSBScan scan);

  QComboBox* model = nullptr;
  QComboBox* connectionType = nullptr;
  QLineEdit* ipAddress = nullptr;
  QLineEdit* usbDescriptor = nullptr;
  QComboBox* foundURIs = nullptr;
  QPushButton* scanButton = nullptr;
  QCheckBox* excludeOnRecall = nullptr;
  QPushButton* disconnectButton = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* closeButton = nullptr;

 private:
  CJInstrConnForm& ConnForm();
  void OnScanButton();
  void OnScanTimer();

  QTimer* scanTimer_ = nullptr;
};
