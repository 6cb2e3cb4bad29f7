#include "app/dialogs/CWPlotTraceAvgDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

CWPlotTraceAvgDlg::CWPlotTraceAvgDlg(std::unique_ptr<CJPlotTraceAvgForm> form, QWidget* parent)
    : CWResidentDialog(std::move(form), parent, {}) {
  setWindowTitle("Trace Averaging");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* on = new QCheckBox("Trace averaging on", this);
  BindCheck(CJPlotTraceAvgForm::kOn, on);
  layout->addWidget(on);
  auto* grid = new QGridLayout;
  AddEditRow(grid, 0, CJPlotTraceAvgForm::kNumAverages);
  layout->addLayout(grid);
  layout->addLayout(MakeButtonRow("Accept", "Cancel"));
}
