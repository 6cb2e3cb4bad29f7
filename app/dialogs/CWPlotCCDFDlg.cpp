#include "app/dialogs/CWPlotCCDFDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kCCDFDlgFieldChars = 64;

}  // namespace

CWPlotCCDFDlg::CWPlotCCDFDlg(std::unique_ptr<CJPlotCCDFForm> form, QWidget* parent)
    : CWResidentDialog(std::move(form), parent, {}) {
  setWindowTitle("CCDF");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Power over Average Range", this));
  auto* automatic = new QCheckBox("Automatically choose the power range", this);
  BindCheck(CJPlotCCDFForm::kAutomatic, automatic);
  layout->addWidget(automatic);
  auto* grid = new QGridLayout;
  int row = 0;
  for (const int id : {CJPlotCCDFForm::kStart, CJPlotCCDFForm::kStop, CJPlotCCDFForm::kIncrement}) {
    AddEditRow(grid, row, id)->setMaxLength(kCCDFDlgFieldChars);
    grid->addWidget(new QLabel("dB", this), row++, 2);
  }
  layout->addLayout(grid);
  layout->addLayout(MakeButtonRow("Accept", "Cancel"));
}
