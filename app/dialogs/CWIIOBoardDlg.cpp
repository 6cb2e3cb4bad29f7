#include "app/dialogs/CWIIOBoardDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWIIOBoardDlg::CWIIOBoardDlg(const CJIIOBoardLayout& layout, QWidget* mainWindow,
                             std::function<void()> raiseMainWindow)
    : CWResidentDialog(std::make_unique<CJIIOBoardForm>(layout), mainWindow, std::move(raiseMainWindow)) {
  setWindowTitle(QString::fromStdString(layout.caption));
  const CJFormState& state = Form().State();
  auto* grid = new QGridLayout;
  int row = 0;
  const auto addChoiceRow = [&](int id) {
    auto* list = new QComboBox(this);
    grid->addWidget(new QLabel(QString::fromStdString(state.GetLabel(id)), this), row, 0);
    grid->addWidget(list, row++, 1);
    BindChoice(id, list);
    return list;
  };
  channel = addChoiceRow(layout.channelId);
  if (layout.centerFreqId != 0) centerFreq = AddEditRow(grid, row++, layout.centerFreqId, layout.freqUnitsId);
  if (layout.gainModeId != 0) gainMode = addChoiceRow(layout.gainModeId);
  if (layout.gainId != 0) {
    gain = AddEditRow(grid, row, layout.gainId);
    grid->addWidget(new QLabel("dB", this), row++, 2);
  }
  numSamples = AddEditRow(grid, row++, layout.numSamplesId);
  configuration = addChoiceRow(layout.configId);
  sampleRate = AddTextRow(grid, row++, "Sample rate", layout.sampleRateId, layout.sampleRateUnitId);
  span = AddTextRow(grid, row++, "3dB bandwidth", layout.spanId, layout.spanUnitId);

  // "Apply" is the default button and keeps the dialog open.
  applyButton = new QPushButton("Apply", this);
  connect(applyButton, &QPushButton::clicked, this, [this] {
    Form().OnApply();
    RefreshControls();
  });
  applyCloseButton = MakeApplyButton("Apply and Close");
  applyCloseButton->setDefault(false);
  applyCloseButton->setAutoDefault(false);
  applyButton->setDefault(true);
  closeButton = MakeCloseButton();
  auto* layoutBox = new QVBoxLayout(this);
  if (layout.groupLabel.empty()) {
    layoutBox->addLayout(grid);
  } else {
    auto* group = new QGroupBox(QString::fromStdString(layout.groupLabel), this);
    group->setLayout(grid);
    layoutBox->addWidget(group);
  }
  layoutBox->addLayout(ButtonsAtRight({applyButton, applyCloseButton, closeButton}));
}
