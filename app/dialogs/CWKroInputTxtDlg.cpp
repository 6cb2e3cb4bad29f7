#include "app/dialogs/CWKroInputTxtDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWKroInputTxtDlg::CWKroInputTxtDlg(QWidget* parent, CJThreadLink dataManager, CJInputTxtForm::Asked asked,
                                   std::string fileName)
    : CWResidentDialog(std::make_unique<CJInputTxtForm>(std::move(dataManager), asked, std::move(fileName)), parent,
                       {}) {
  setWindowTitle("Txt File Parameters");
  setModal(true);
  const bool all = asked == CJInputTxtForm::Asked::kAllParameters;
  auto* grid = new QGridLayout;
  if (all) sampleRate = AddEditRow(grid, 0, CJInputTxtForm::kSampleRate, CJInputTxtForm::kSampleRateUnits);
  centerFreq = AddEditRow(grid, 1, CJInputTxtForm::kCenterFreq, CJInputTxtForm::kCenterFreqUnits);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  if (all) {
    normalize = new QCheckBox(QString::fromStdString(Form().State().GetLabel(CJInputTxtForm::kNormalize)), this);
    BindCheck(CJInputTxtForm::kNormalize, normalize);
    layout->addWidget(normalize);
  }
  applyButton = MakeApplyButton();
  cancelButton = MakeCloseButton("Cancel");
  layout->addLayout(ButtonsAtRight({applyButton, cancelButton}));
}
