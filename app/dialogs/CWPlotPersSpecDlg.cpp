#include "app/dialogs/CWPlotPersSpecDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using PersForm = CJPlotPersSpecForm;

}  // namespace

CWPlotPersSpecDlg::CWPlotPersSpecDlg(std::unique_ptr<CJPlotPersSpecForm> form, QWidget* parent)
    : CWResidentDialog(std::move(form), parent, {}) {
  setWindowTitle("Persistence Spectrum");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  const auto addCheck = [&](QLayout* to, int id) {
    auto* box = new QCheckBox(QString::fromStdString(Form().State().GetLabel(id)), this);
    to->addWidget(box);
    BindCheck(id, box);
  };

  auto* freqs = new QGroupBox("Frequencies", this);
  auto* freqLayout = new QVBoxLayout(freqs);
  addCheck(freqLayout, PersForm::kAutoFreq);
  auto* freqGrid = new QGridLayout;
  AddEditRow(freqGrid, 0, PersForm::kStartFreq, PersForm::kStartUnits);
  AddEditRow(freqGrid, 1, PersForm::kStopFreq, PersForm::kStopUnits);
  freqLayout->addLayout(freqGrid);
  layout->addWidget(freqs);

  auto* rbw = new QGroupBox("Resolution Bandwidth", this);
  auto* rbwLayout = new QVBoxLayout(rbw);
  addCheck(rbwLayout, PersForm::kAutoRBW);
  auto* rbwGrid = new QGridLayout;
  AddEditRow(rbwGrid, 0, PersForm::kRBW, PersForm::kRBWUnits);
  rbwLayout->addLayout(rbwGrid);
  layout->addWidget(rbw);

  auto* power = new QGroupBox("Power Scale", this);
  auto* powerGrid = new QGridLayout(power);
  AddEditRow(powerGrid, 0, PersForm::kPowerMax);
  AddEditRow(powerGrid, 1, PersForm::kPowerMin);
  powerGrid->addWidget(new QLabel("dBm", this), 0, 2);
  powerGrid->addWidget(new QLabel("dBm", this), 1, 2);
  layout->addWidget(power);

  auto* persistence = new QHBoxLayout;
  auto* types = new QComboBox(this);
  persistence->addWidget(new QLabel("Persistence", this));
  persistence->addWidget(types);
  BindChoice(PersForm::kPersistence, types);
  layout->addLayout(persistence);

  auto* spectra = new QGridLayout;
  AddEditRow(spectra, 0, PersForm::kNumSpectra);
  layout->addLayout(spectra);
  addCheck(layout, PersForm::kOverlay);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeApplyButton("Accept"));
  buttons->addWidget(MakeCloseButton("Cancel"));
  layout->addLayout(buttons);
}
