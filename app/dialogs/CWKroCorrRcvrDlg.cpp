#include "app/dialogs/CWKroCorrRcvrDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/CWUnitsButton.h"

CWKroCorrRcvrDlg::CWKroCorrRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine,
                                   CJThreadLink dataManager, CJFileChooser& chooser)
    : CWRcvrDialog(std::make_unique<CJCorrRcvrForm>(std::move(engine), std::move(dataManager), chooser),
                   mainWindow, std::move(raiseMainWindow), "Correlating Receiver") {
  using Corr = CJCorrRcvrForm;
  auto* waveform = new QGroupBox("Waveform File", this);
  auto* file = new QHBoxLayout;
  fileName = new QLineEdit(this);
  BindEdit(Corr::kFileName, fileName);
  browseButton = MakeActionButton("Browse", Corr::kBrowse);
  file->addWidget(new QLabel("File Name", this));
  file->addWidget(fileName, 1);
  file->addWidget(browseButton);
  auto* header = new QGridLayout;
  totalTime = AddTextRow(header, 0, "Total Time", Corr::kTotalTime, Corr::kTotalTimeUnits);
  numSamples = AddTextRow(header, 1, "Number of Samples", Corr::kNumSamples);
  sampleRate = AddTextRow(header, 2, "Sample Rate", Corr::kSampleRate, Corr::kSampleRateUnits);
  auto* waveformLayout = new QVBoxLayout(waveform);
  waveformLayout->addLayout(file);
  waveformLayout->addLayout(header);

  auto* stepping = new QGroupBox("Frequency Stepping", this);
  auto* steppingLayout = new QVBoxLayout(stepping);
  useStepping = AddCheck(steppingLayout, Corr::kUseStepping);
  auto* grid = new QGridLayout;
  // One unit button beside the start serves all three frequencies.
  startFreq = AddEditRow(grid, 0, Corr::kStartFreq, Corr::kFreqUnits);
  freqUnits = dynamic_cast<CWUnitsButton*>(grid->itemAtPosition(0, 2)->widget());
  stopFreq = AddEditRow(grid, 1, Corr::kStopFreq);
  stepFreq = AddEditRow(grid, 2, Corr::kStepFreq);
  steppingLayout->addLayout(grid);
  steppingLayout->addWidget(new QLabel("Note: Frequencies are relative to the receiver center frequency", this));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(waveform);
  layout->addWidget(stepping);
  FinishLayout(layout, "Cancel");
}
