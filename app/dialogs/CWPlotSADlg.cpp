#include "app/dialogs/CWPlotSADlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Numbers are read from at most this many characters.
constexpr int kPlotSAFieldChars = 64;

}  // namespace

CWPlotSADlg::CWPlotSADlg(std::unique_ptr<CJPlotSAForm> form, QWidget* parent)
    : CWResidentDialog(std::move(form), parent, {}) {
  using SAForm = CJPlotSAForm;
  const CJFormState& state = Form().State();
  setWindowTitle("Spectrum Analyzer");
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  // A group box: its automatic box on top, then one row per edit (with its unit button, if any).
  const auto addGroup = [&](const char* title, int autoId, std::initializer_list<std::pair<int, int>> edits) {
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    auto* box = new QCheckBox(QString::fromStdString(state.GetLabel(autoId)), this);
    BindCheck(autoId, box);
    grid->addWidget(box, 0, 0, 1, 3);
    int row = 1;
    for (const auto& [editId, unitsId] : edits) AddEditRow(grid, row++, editId, unitsId)->setMaxLength(kPlotSAFieldChars);
    layout->addWidget(group);
    return grid;
  };
  QGridLayout* frequencies = addGroup("Frequencies", SAForm::kAutoFreqLimits,
                                      {{SAForm::kStart, SAForm::kStartUnits},
                                       {SAForm::kStop, SAForm::kStopUnits},
                                       {SAForm::kNumFreqs, 0}});
  frequencies->addWidget(new QLabel("Note: Frequencies are relative to the center of the band.", this), 4, 0, 1, 3);
  addGroup("Resolution Bandwidth", SAForm::kAutoRBW, {{SAForm::kRBW, SAForm::kRBWUnits}});
  addGroup("Averaging", SAForm::kAutoNumAvgs, {{SAForm::kNumAvgs, 0}});

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeApplyButton("Accept"));
  buttons->addWidget(MakeCloseButton("Cancel"));
  layout->addLayout(buttons);
}
