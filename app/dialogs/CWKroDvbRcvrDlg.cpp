#include "app/dialogs/CWKroDvbRcvrDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWKroDvbRcvrDlg::CWKroDvbRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJDvbRcvrForm>(std::move(engine)), mainWindow,
                   std::move(raiseMainWindow), "DVB Control") {
  auto* common = new QGroupBox("DVB-S, DVB-S2X and DVB-RCS2", this);
  auto* commonGrid = new QGridLayout(common);
  standard = AddChoiceRow(commonGrid, 0, CJDvbRcvrForm::kStandard);
  AddEditRow(commonGrid, 1, CJDvbRcvrForm::kSymbolRate, CJDvbRcvrForm::kRateUnits);

  auto* satellite = new QGroupBox("DVB-S and DVB-S2X", this);
  auto* grid = new QGridLayout(satellite);
  symbolType = AddChoiceRow(grid, 0, CJDvbRcvrForm::kSymbolType);
  int row = 1;
  for (std::size_t k = 0; k < gammas.size(); ++k) gammas[k] = AddEditRow(grid, row++, CJDvbRcvrForm::kGammas[k]);
  makeGammasButton = MakeActionButton("Make Gammas", CJDvbRcvrForm::kMakeGammas);
  grid->addWidget(makeGammasButton, row++, 1);
  AddChoiceRow(grid, row++, CJDvbRcvrForm::kFilterType);
  AddChoiceRow(grid, row++, CJDvbRcvrForm::kRollOff);
  AddChoiceRow(grid, row++, CJDvbRcvrForm::kFrameLength);

  auto* rcs2 = new QGroupBox("DVB-RCS2", this);
  AddChoiceRow(new QGridLayout(rcs2), 0, CJDvbRcvrForm::kWaveformId);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(common);
  layout->addWidget(satellite);
  layout->addWidget(rcs2);
  for (const int id : {CJDvbRcvrForm::kExactRate, CJDvbRcvrForm::kZifCorrection, CJDvbRcvrForm::kAdaptiveEq,
                       CJDvbRcvrForm::kAvgEvm}) {
    AddCheck(layout, id);
  }
  FinishLayout(layout);
}
