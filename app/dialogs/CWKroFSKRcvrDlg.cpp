#include "app/dialogs/CWKroFSKRcvrDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/CWUnitsButton.h"

CWKroFSKRcvrDlg::CWKroFSKRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJFSKRcvrForm>(std::move(engine)), mainWindow,
                   std::move(raiseMainWindow), "FSK Receiver") {
  auto* symbols = new QGroupBox("Symbols", this);
  auto* grid = new QGridLayout(symbols);
  AddChoiceRow(grid, 0, CJFSKRcvrForm::kSymbolType);
  symbolRate = AddEditRow(grid, 1, CJFSKRcvrForm::kSymbolRate, CJFSKRcvrForm::kRateUnits);
  rateUnits = dynamic_cast<CWUnitsButton*>(grid->itemAtPosition(1, 2)->widget());
  // The rate is read from at most 31 characters.
  symbolRate->setMaxLength(31);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(symbols);
  FinishLayout(layout);
}
