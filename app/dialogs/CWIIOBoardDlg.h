#pragma once

#include <functional>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJIIOBoardForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The IIO board dialogs (numbers DLG_AD936X to DLG_FMCDAQ2 of the UI manager): one dialog laid out
// from the board's layout, over CJIIOBoardForm. "Apply" sends and stays open; "Apply and Close" hides
// the dialog once the record was sent.
class CWIIOBoardDlg : public CWResidentDialog {
 public:
  // layout must outlive the dialog.
  CWIIOBoardDlg(const CJIIOBoardLayout& layout, QWidget* mainWindow, std::function<void()> raiseMainWindow);

  QComboBox* channel = nullptr;
  QLineEdit* centerFreq = nullptr;       // null without a centre frequency
  QComboBox* gainMode = nullptr;         // null but on the AD936x
  QLineEdit* gain = nullptr;             // null without a manual gain
  QLineEdit* numSamples = nullptr;
  QComboBox* configuration = nullptr;
  QLineEdit* sampleRate = nullptr;
  QLineEdit* span = nullptr;
  QPushButton* applyButton = nullptr;
  QPushButton* applyCloseButton = nullptr;
  QPushButton* closeButton = nullptr;
};
