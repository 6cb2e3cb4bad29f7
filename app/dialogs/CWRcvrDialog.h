#pragma once

#include <functional>
#include <memory>

#include "app/dialogs/CWResidentDialog.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;

// The layout pieces the receiver dialogs share: labelled drop-down rows, check boxes, and the row of
// "Apply" and "Close" at the bottom.
class CWRcvrDialog : public CWResidentDialog {
 public:
  QPushButton* applyButton = nullptr;
  QPushButton* closeButton = nullptr;

 protected:
  CWRcvrDialog(std::unique_ptr<CJFormModel> form, QWidget* mainWindow, std::function<void()> raiseMainWindow,
               const char* title);

  // One grid row: the list's label and the list.
  QComboBox* AddChoiceRow(QGridLayout* grid, int row, int choiceId);
  // A check box under the last one.
  QCheckBox* AddCheck(QBoxLayout* layout, int checkId);
  // The dialog's layout with the Apply and Close row appended (closeText: "Close" or "Cancel").
  void FinishLayout(QBoxLayout* layout, const char* closeText = "Close");
};
