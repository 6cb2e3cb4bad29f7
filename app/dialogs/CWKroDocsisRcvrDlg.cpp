#include "app/dialogs/CWKroDocsisRcvrDlg.h"

#include <QGridLayout>
#include <QVBoxLayout>

CWKroDocsisRcvrDlg::CWKroDocsisRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow,
                                       CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJDocsisRcvrForm>(std::move(engine)), mainWindow,
                   std::move(raiseMainWindow), "DOCSIS Control") {
  auto* grid = new QGridLayout;
  AddChoiceRow(grid, 0, CJDocsisRcvrForm::kDirection);
  modulation = AddChoiceRow(grid, 1, CJDocsisRcvrForm::kModulation);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  AddCheck(layout, CJDocsisRcvrForm::kIQOffset);
  AddCheck(layout, CJDocsisRcvrForm::kIQImbalance);
  FinishLayout(layout);
}
