#include "app/dialogs/CWKroStepSARcvrDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/CWUnitsButton.h"
#include "app/forms/RBWListItems.h"

CWKroStepSARcvrDlg::CWKroStepSARcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow,
                                       CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJStepSARcvrForm>(std::move(engine)), mainWindow, std::move(raiseMainWindow),
                   "Stepped Spectrum Analyzer Control") {
  using StepSA = CJStepSARcvrForm;
  auto* grid = new QGridLayout;
  startFreq = AddEditRow(grid, 0, StepSA::kStartFreq, StepSA::kStartUnits);
  startUnits = dynamic_cast<CWUnitsButton*>(grid->itemAtPosition(0, 2)->widget());
  stopFreq = AddEditRow(grid, 1, StepSA::kStopFreq, StepSA::kStopUnits);
  stopUnits = dynamic_cast<CWUnitsButton*>(grid->itemAtPosition(1, 2)->widget());
  // Start and stop are read from at most 63 characters, the RBW from at most 31.
  startFreq->setMaxLength(63);
  stopFreq->setMaxLength(63);
  rbw = MakeEditableList(StepSA::kRBW, kRBWListItems, StepSA::kRBWListPick);
  rbw->lineEdit()->setMaxLength(31);
  auto* rbwLabel = new QLabel(QString::fromStdString(Form().State().GetLabel(StepSA::kRBW)), this);
  rbwLabel->setBuddy(rbw);
  grid->addWidget(rbwLabel, 2, 0);
  grid->addWidget(rbw, 2, 1);
  rbwUnits = new CWUnitsButton(Form().State().Units(StepSA::kRBWUnits).GetCode(), this);
  BindUnits(StepSA::kRBWUnits, rbwUnits);
  grid->addWidget(rbwUnits, 2, 2);
  autoRBW = new QCheckBox(QString::fromStdString(Form().State().GetLabel(StepSA::kAutoRBW)), this);
  BindCheck(StepSA::kAutoRBW, autoRBW);
  grid->addWidget(autoRBW, 2, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  FinishLayout(layout);
}
