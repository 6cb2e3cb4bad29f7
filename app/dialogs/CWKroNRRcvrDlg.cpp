#include "app/dialogs/CWKroNRRcvrDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/CWUnitsButton.h"

CWKroNRRcvrDlg::CWKroNRRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJNRRcvrForm>(std::move(engine)), mainWindow,
                   std::move(raiseMainWindow), "NR Control") {
  auto* grid = new QGridLayout;
  AddChoiceRow(grid, 0, CJNRRcvrForm::kSignal);
  spacing = AddChoiceRow(grid, 1, CJNRRcvrForm::kSpacing);
  AddChoiceRow(grid, 2, CJNRRcvrForm::kCyclicPrefix);
  AddChoiceRow(grid, 3, CJNRRcvrForm::kModulation);
  AddChoiceRow(grid, 4, CJNRRcvrForm::kEqualization);

  auto* bandwidth = new QGroupBox("Bandwidth", this);
  auto* blocksGrid = new QGridLayout(bandwidth);
  resourceBlocks = AddEditRow(blocksGrid, 0, CJNRRcvrForm::kResourceBlocks);
  // The count is read from at most 31 characters.
  resourceBlocks->setMaxLength(31);
  minResourceBlocks = AddTextRow(blocksGrid, 1, "Min", CJNRRcvrForm::kMinResourceBlocks);
  maxResourceBlocks = AddTextRow(blocksGrid, 2, "Max", CJNRRcvrForm::kMaxResourceBlocks);

  auto* reference = new QGroupBox("Frequency Reference", this);
  auto* referenceLayout = new QVBoxLayout(reference);
  autoPointA = AddCheck(referenceLayout, CJNRRcvrForm::kAutoPointA);
  auto* pointAGrid = new QGridLayout;
  pointA = AddEditRow(pointAGrid, 0, CJNRRcvrForm::kPointA, CJNRRcvrForm::kPointAUnits);
  pointAUnits = dynamic_cast<CWUnitsButton*>(pointAGrid->itemAtPosition(0, 2)->widget());
  // Point A is read from at most 63 characters.
  pointA->setMaxLength(63);
  referenceLayout->addLayout(pointAGrid);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  AddCheck(layout, CJNRRcvrForm::kPrecoder);
  layout->addWidget(bandwidth);
  layout->addWidget(reference);
  FinishLayout(layout);
}
