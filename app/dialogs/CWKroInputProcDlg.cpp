#include "app/dialogs/CWKroInputProcDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/CWUnitsButton.h"

CWKroInputProcDlg::CWKroInputProcDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWResidentDialog(std::make_unique<CJInputProcForm>(std::move(engine)), mainWindow, std::move(raiseMainWindow)) {
  setWindowTitle("Input Processing");
  const CJFormState& state = Form().State();
  auto* grid = new QGridLayout;
  int row = 0;
  // One stage: its box in the first column, the value's label, the value and its unit (if any).
  const auto addStage = [&](int boxId, int valueId, QWidget* value, const QString& unit) {
    auto* box = new QCheckBox(QString::fromStdString(state.GetLabel(boxId)), this);
    BindCheck(boxId, box);
    grid->addWidget(box, row, 0);
    grid->addWidget(new QLabel(QString::fromStdString(state.GetLabel(valueId)), this), row, 1);
    grid->addWidget(value, row, 2);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, this), row, 3);
    ++row;
    return box;
  };
  const auto addEdit = [&](int id) {
    auto* edit = new QLineEdit(this);
    BindEdit(id, edit);
    return edit;
  };

  frequency = addEdit(CJInputProcForm::kFrequency);
  shiftFrequency = addStage(CJInputProcForm::kShiftFrequency, CJInputProcForm::kFrequency, frequency, {});
  auto* frequencyUnits = new CWUnitsButton(state.Units(CJInputProcForm::kFrequencyUnits).GetCode(), this);
  BindUnits(CJInputProcForm::kFrequencyUnits, frequencyUnits);
  grid->addWidget(frequencyUnits, row - 1, 3);
  interpolationRate = addEdit(CJInputProcForm::kInterpolationRate);
  interpolate = addStage(CJInputProcForm::kInterpolate, CJInputProcForm::kInterpolationRate, interpolationRate, {});
  decimationRate = addEdit(CJInputProcForm::kDecimationRate);
  decimate = addStage(CJInputProcForm::kDecimate, CJInputProcForm::kDecimationRate, decimationRate, {});
  passband = new QComboBox(this);
  BindChoice(CJInputProcForm::kPassband, passband);
  filter = addStage(CJInputProcForm::kFilter, CJInputProcForm::kPassband, passband, {});
  phase = addEdit(CJInputProcForm::kPhase);
  rotatePhase = addStage(CJInputProcForm::kRotatePhase, CJInputProcForm::kPhase, phase, {});
  noiseLevel = addEdit(CJInputProcForm::kNoiseLevel);
  addNoise = addStage(CJInputProcForm::kAddNoise, CJInputProcForm::kNoiseLevel, noiseLevel, "dBm/Hz");

  applyButton = MakeApplyButton();
  closeButton = MakeCloseButton();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(ButtonsAtRight({applyButton, closeButton}));
}
