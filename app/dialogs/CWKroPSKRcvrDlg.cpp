#include "app/dialogs/CWKroPSKRcvrDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/CWUnitsButton.h"

CWKroPSKRcvrDlg::CWKroPSKRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJPSKRcvrForm>(std::move(engine)), mainWindow,
                   std::move(raiseMainWindow), "PSK / QAM Control") {
  auto* grid = new QGridLayout;
  symbolType = AddChoiceRow(grid, 0, CJPSKRcvrForm::kSymbolType);
  symbolRate = AddEditRow(grid, 1, CJPSKRcvrForm::kSymbolRate, CJPSKRcvrForm::kRateUnits);
  rateUnits = dynamic_cast<CWUnitsButton*>(grid->itemAtPosition(1, 2)->widget());
  // The rate is read from at most 63 characters.
  symbolRate->setMaxLength(63);
  AddChoiceRow(grid, 2, CJPSKRcvrForm::kFilterType);
  auto* paramLabel = new QLabel(this);
  BindText(CJPSKRcvrForm::kFilterParamLabel, paramLabel);
  auto* param = new QLineEdit(this);
  BindEdit(CJPSKRcvrForm::kFilterParam, param);
  grid->addWidget(paramLabel, 3, 0);
  grid->addWidget(param, 3, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  for (const int id : {CJPSKRcvrForm::kIQOffset, CJPSKRcvrForm::kIQImbalance, CJPSKRcvrForm::kExactRate,
                       CJPSKRcvrForm::kAdaptiveEq, CJPSKRcvrForm::kPulsed, CJPSKRcvrForm::kMeasureBER}) {
    AddCheck(layout, id);
  }
  FinishLayout(layout);
}
