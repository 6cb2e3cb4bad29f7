#include "app/dialogs/CWPlot2DLimitsDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using LimitsForm = CJAxesLimitsForm;

}  // namespace

CWPlot2DLimitsDlg::CWPlot2DLimitsDlg(std::unique_ptr<CJAxesLimitsForm> form, QWidget* parent)
    : CWResidentDialog(std::move(form), parent, {}) {
  auto& limits = static_cast<CJAxesLimitsForm&>(Form());
  setWindowTitle(limits.HasX() ? "Axes Limits" : "Y Axis Limits");
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  // One axis: its title, its fields and its scale buttons.
  const auto addAxis = [&](int titleId, const std::vector<int>& editIds, int scaleId) {
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    auto* title = new QLabel(this);
    title->setAlignment(Qt::AlignCenter);
    BindText(titleId, title);
    grid->addWidget(title, 0, 0, 1, 3);
    int row = 1;
    for (const int id : editIds) AddEditRow(grid, row++, id)->setMaxLength(32);
    auto* autoScale = new QRadioButton("Auto Scale", this);
    auto* manualScale = new QRadioButton("Manual Scale", this);
    grid->addWidget(autoScale, 1, 2);
    grid->addWidget(manualScale, 2, 2);
    BindChoice(scaleId, std::vector<QAbstractButton*>{autoScale, manualScale});
    layout->addWidget(group);
  };
  addAxis(LimitsForm::kYTitle, {LimitsForm::kYMax, limits.YSecondId()}, LimitsForm::kYScale);
  if (limits.HasX()) addAxis(LimitsForm::kXTitle, {LimitsForm::kXMin, LimitsForm::kXMax}, LimitsForm::kXScale);

  layout->addLayout(MakeButtonRow("Accept", "Cancel"));
}
