#include "app/dialogs/CWPlotSpgmDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/CWUnitsButton.h"
#include "app/forms/RBWListItems.h"

namespace {

using SpgmForm = CJPlotSpgmForm;

}  // namespace

CWPlotSpgmDlg::CWPlotSpgmDlg(std::unique_ptr<CJPlotSpgmForm> form, QWidget* parent)
    : CWResidentDialog(std::move(form), parent, {}) {
  setWindowTitle("Spectrogram Settings");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  const auto addAuto = [&](QGridLayout* grid, int row, int id) {
    auto* box = new QCheckBox("Auto", this);
    grid->addWidget(box, row, 3);
    BindCheck(id, box);
  };

  auto* time = new QGroupBox("Time Range", this);
  auto* timeGrid = new QGridLayout(time);
  AddEditRow(timeGrid, 0, SpgmForm::kTimeRange, SpgmForm::kTimeUnits);
  addAuto(timeGrid, 0, SpgmForm::kAutoTime);
  layout->addWidget(time);

  auto* freqs = new QGroupBox("Frequencies", this);
  auto* freqGrid = new QGridLayout(freqs);
  AddEditRow(freqGrid, 0, SpgmForm::kStartFreq, SpgmForm::kStartUnits);
  AddEditRow(freqGrid, 1, SpgmForm::kStopFreq, SpgmForm::kStopUnits);
  addAuto(freqGrid, 0, SpgmForm::kAutoFreq);
  layout->addWidget(freqs);

  auto* settings = new QGridLayout;
  // Choosing from the list counts as typing: the text goes to the form and clears "Auto".
  QComboBox* rbw = MakeEditableList(SpgmForm::kRBW, kRBWListItems, SpgmForm::kRBW);
  settings->addWidget(new QLabel("RBW", this), 0, 0);
  settings->addWidget(rbw, 0, 1);
  auto* rbwUnits = new CWUnitsButton(Form().State().Units(SpgmForm::kRBWUnits).GetCode(), this);
  settings->addWidget(rbwUnits, 0, 2);
  BindUnits(SpgmForm::kRBWUnits, rbwUnits);
  addAuto(settings, 0, SpgmForm::kAutoRBW);
  auto* window = new QComboBox(this);
  settings->addWidget(new QLabel("DSP window", this), 1, 0);
  settings->addWidget(window, 1, 1, 1, 3);
  BindChoice(SpgmForm::kWindow, window);
  layout->addLayout(settings);

  auto* power = new QGroupBox("Power Scale", this);
  auto* powerGrid = new QGridLayout(power);
  AddEditRow(powerGrid, 0, SpgmForm::kPowerMax);
  AddEditRow(powerGrid, 1, SpgmForm::kPowerMin);
  powerGrid->addWidget(new QLabel("dBm", this), 0, 2);
  layout->addWidget(power);

  auto* colors = new QHBoxLayout;
  auto* colorList = new QComboBox(this);
  colors->addWidget(new QLabel("Colors", this));
  colors->addWidget(colorList);
  BindChoice(SpgmForm::kColors, colorList);
  layout->addLayout(colors);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeApplyButton("Accept"));
  buttons->addWidget(MakeCloseButton("Cancel"));
  layout->addLayout(buttons);
}
