#include "app/dialogs/CWKroInputDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/CWKroInputTxtDlg.h"
#include "app/dialogs/CWUnitsButton.h"

namespace {

// The links of the form with the text-file dialog run modally over owner.
CJInputForm::Links WithInputTxtDialog(QWidget* owner, CJInputForm::Links links) {
  links.runTxtFileDialog = [owner, dataManager = links.dataManager](CJInputTxtForm::Asked asked,
                                                                     const std::string& fileName) {
    CWKroInputTxtDlg dialog(owner, dataManager, asked, fileName);
    return dialog.exec() == QDialog::Accepted;
  };
  return links;
}

}  // namespace

CWKroInputDlg::CWKroInputDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJInputForm::Links links,
                             CJFileChooser& chooser)
    : CWResidentDialog(std::make_unique<CJInputForm>(WithInputTxtDialog(this, std::move(links)), chooser), mainWindow,
                       std::move(raiseMainWindow)) {
  setWindowTitle("Input File");
  const CJFormState& state = Form().State();
  const auto label = [&state](int id) { return QString::fromStdString(state.GetLabel(id)); };

  fileName = new QLineEdit(this);
  BindEdit(CJInputForm::kFileName, fileName);
  RunRuleWhenEdited(fileName, CJInputForm::kFileNameEntered);
  browseButton = MakeActionButton("Browse", CJInputForm::kBrowse);
  auto* file = new QHBoxLayout;
  file->addWidget(new QLabel(label(CJInputForm::kFileName), this));
  file->addWidget(fileName, 1);
  file->addWidget(browseButton);

  txtFormat = new QComboBox(this);
  BindChoice(CJInputForm::kTxtFormat, txtFormat);
  auto* format = new QHBoxLayout;
  format->addWidget(new QLabel(label(CJInputForm::kTxtFormat), this));
  format->addWidget(txtFormat, 1);
  useSignalInfo = new QCheckBox(label(CJInputForm::kUseSignalInfo), this);
  BindCheck(CJInputForm::kUseSignalInfo, useSignalInfo);

  auto* header = new QGridLayout;
  totalTime = AddTextRow(header, 0, "Total Time", CJInputForm::kTotalTime, CJInputForm::kTotalTimeUnits);
  numPoints = AddTextRow(header, 1, "Number of Points", CJInputForm::kNumPoints);
  timeOrigin = AddTextRow(header, 2, "Time Origin", CJInputForm::kTimeOrigin);
  sampleRate = AddTextRow(header, 3, "Sample Rate", CJInputForm::kSampleRate, CJInputForm::kSampleRateUnits);
  centerFreq = AddTextRow(header, 4, "Center Frequency", CJInputForm::kCenterFreq, CJInputForm::kCenterFreqUnits);
  for (QLineEdit* readOut : {totalTime, numPoints, timeOrigin, sampleRate, centerFreq}) readOut->setReadOnly(true);
  modulation = new QListWidget(this);
  BindList(CJInputForm::kModulation, modulation);

  auto* times = new QGridLayout;
  useStartTime = new QCheckBox(label(CJInputForm::kUseStartTime), this);
  BindCheck(CJInputForm::kUseStartTime, useStartTime);
  times->addWidget(useStartTime, 0, 0);
  startTime = new QLineEdit(this);
  BindEdit(CJInputForm::kStartTime, startTime);
  times->addWidget(startTime, 0, 1);
  auto* startUnits = new CWUnitsButton(state.Units(CJInputForm::kStartUnits).GetCode(), this);
  BindUnits(CJInputForm::kStartUnits, startUnits);
  times->addWidget(startUnits, 0, 2);
  useStopTime = new QCheckBox(label(CJInputForm::kUseStopTime), this);
  BindCheck(CJInputForm::kUseStopTime, useStopTime);
  times->addWidget(useStopTime, 1, 0);
  stopTime = new QLineEdit(this);
  BindEdit(CJInputForm::kStopTime, stopTime);
  times->addWidget(stopTime, 1, 1);
  auto* stopUnits = new CWUnitsButton(state.Units(CJInputForm::kStopUnits).GetCode(), this);
  BindUnits(CJInputForm::kStopUnits, stopUnits);
  times->addWidget(stopUnits, 1, 2);

  applyButton = MakeApplyButton();
  cancelButton = MakeCloseButton("Cancel");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(file);
  layout->addLayout(format);
  layout->addWidget(useSignalInfo);
  layout->addLayout(header);
  layout->addWidget(new QLabel(label(CJInputForm::kModulation), this));
  layout->addWidget(modulation, 1);
  layout->addLayout(times);
  layout->addLayout(ButtonsAtRight({applyButton, cancelButton}));
}
