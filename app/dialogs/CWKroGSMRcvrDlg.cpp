#include "app/dialogs/CWKroGSMRcvrDlg.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CWKroGSMRcvrDlg::CWKroGSMRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJGSMRcvrForm>(std::move(engine)), mainWindow,
                   std::move(raiseMainWindow), "GSM Receiver") {
  auto* grid = new QGridLayout;
  numTimeslots = AddEditRow(grid, 0, CJGSMRcvrForm::kNumTimeslots);
  // The count is read from at most 31 characters.
  numTimeslots->setMaxLength(31);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  FinishLayout(layout);
}
