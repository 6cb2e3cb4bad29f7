#include "app/dialogs/CWKroInputTxtDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWKroInputTxtDlg::CWKroInputTxtDlg(QWidget* parent, CJThreadLink dataManager)
    : CWResidentDialog(std::make_unique<CJInputTxtForm>(std::move(dataManager)), parent, {}) {
  setWindowTitle("Txt File Parameters");
  setModal(true);
  auto* grid = new QGridLayout;
  sampleRate = AddEditRow(grid, 0, CJInputTxtForm::kSampleRate, CJInputTxtForm::kSampleRateUnits);
  centerFreq = AddEditRow(grid, 1, CJInputTxtForm::kCenterFreq, CJInputTxtForm::kCenterFreqUnits);
  normalize = new QCheckBox(QString::fromStdString(Form().State().GetLabel(CJInputTxtForm::kNormalize)), this);
  BindCheck(CJInputTxtForm::kNormalize, normalize);
  applyButton = MakeApplyButton();
  cancelButton = MakeCloseButton("Cancel");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(normalize);
  layout->addLayout(ButtonsAtRight({applyButton, cancelButton}));
}
