#include "app/dialogs/CWRcvrDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

CWRcvrDialog::CWRcvrDialog(std::unique_ptr<CJFormModel> form, QWidget* mainWindow,
                           std::function<void()> raiseMainWindow, const char* title)
    : CWResidentDialog(std::move(form), mainWindow, std::move(raiseMainWindow)) {
  setWindowTitle(title);
}

QComboBox* CWRcvrDialog::AddChoiceRow(QGridLayout* grid, int row, int choiceId) {
  auto* list = new QComboBox(this);
  auto* label = new QLabel(QString::fromStdString(Form().State().GetLabel(choiceId)), this);
  label->setBuddy(list);
  grid->addWidget(label, row, 0);
  grid->addWidget(list, row, 1);
  BindChoice(choiceId, list);
  return list;
}

QCheckBox* CWRcvrDialog::AddCheck(QBoxLayout* layout, int checkId) {
  auto* box = new QCheckBox(QString::fromStdString(Form().State().GetLabel(checkId)), this);
  layout->addWidget(box);
  BindCheck(checkId, box);
  return box;
}

void CWRcvrDialog::FinishLayout(QBoxLayout* layout, const char* closeText) {
  applyButton = MakeApplyButton();
  closeButton = MakeCloseButton(closeText);
  layout->addLayout(ButtonsAtRight({applyButton, closeButton}));
}
