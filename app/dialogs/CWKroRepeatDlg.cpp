#include "app/dialogs/CWKroRepeatDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/CWUnitsButton.h"

CWKroRepeatDlg::CWKroRepeatDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWResidentDialog(std::make_unique<CJRepeatForm>(std::move(engine)), mainWindow, std::move(raiseMainWindow)) {
  setWindowTitle("Repeat");
  const CJFormState& state = Form().State();
  auto* top = new QGridLayout;
  repeatType = new QComboBox(this);
  top->addWidget(new QLabel(QString::fromStdString(state.GetLabel(CJRepeatForm::kRepeatType)), this), 0, 0);
  top->addWidget(repeatType, 0, 1);
  BindChoice(CJRepeatForm::kRepeatType, repeatType);
  numRepeats = AddEditRow(top, 1, CJRepeatForm::kNumRepeats);
  pace = AddEditRow(top, 2, CJRepeatForm::kPace);
  top->addWidget(new QLabel("seconds", this), 2, 2);

  auto* group = new QGroupBox("Repeated Reading from a File", this);
  auto* grid = new QGridLayout(group);
  segmentDuration = AddEditRow(grid, 0, CJRepeatForm::kSegmentDuration, CJRepeatForm::kDurationUnits);
  segmentInterval = AddEditRow(grid, 1, CJRepeatForm::kSegmentInterval, CJRepeatForm::kIntervalUnits);
  durationUnits = dynamic_cast<CWUnitsButton*>(grid->itemAtPosition(0, 2)->widget());
  intervalUnits = dynamic_cast<CWUnitsButton*>(grid->itemAtPosition(1, 2)->widget());

  applyButton = MakeApplyButton();
  closeButton = MakeCloseButton();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(group);
  layout->addLayout(ButtonsAtRight({applyButton, closeButton}));
}
