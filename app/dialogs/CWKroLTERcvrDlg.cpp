#include "app/dialogs/CWKroLTERcvrDlg.h"

#include <QGridLayout>
#include <QVBoxLayout>

CWKroLTERcvrDlg::CWKroLTERcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJLTERcvrForm>(std::move(engine)), mainWindow,
                   std::move(raiseMainWindow), "LTE Control") {
  auto* grid = new QGridLayout;
  const std::array<int, 5> ids = {CJLTERcvrForm::kSignal, CJLTERcvrForm::kBandwidth, CJLTERcvrForm::kCyclicPrefix,
                                  CJLTERcvrForm::kModulation, CJLTERcvrForm::kEqualization};
  for (std::size_t k = 0; k < ids.size(); ++k) lists[k] = AddChoiceRow(grid, static_cast<int>(k), ids[k]);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  FinishLayout(layout);
}
