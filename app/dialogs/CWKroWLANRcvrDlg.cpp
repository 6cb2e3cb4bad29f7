#include "app/dialogs/CWKroWLANRcvrDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

CWKroWLANRcvrDlg::CWKroWLANRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJWLANRcvrForm>(std::move(engine)), mainWindow,
                   std::move(raiseMainWindow), "802.11a/g Control") {
  auto* signal = new QGroupBox("SIGNAL Detection", this);
  auto* signalLayout = new QVBoxLayout(signal);
  autoDetect = AddCheck(signalLayout, CJWLANRcvrForm::kAutoDetect);
  auto* signalGrid = new QGridLayout;
  bitRate = AddChoiceRow(signalGrid, 0, CJWLANRcvrForm::kBitRate);
  numSymbols = AddEditRow(signalGrid, 1, CJWLANRcvrForm::kNumSymbols);
  // The count is read from at most 31 characters.
  numSymbols->setMaxLength(31);
  signalLayout->addLayout(signalGrid);

  auto* ber = new QGroupBox("Bit Error Rate", this);
  auto* berLayout = new QVBoxLayout(ber);
  measureBER = AddCheck(berLayout, CJWLANRcvrForm::kMeasureBER);
  auto* berGrid = new QGridLayout;
  bitLocation = AddChoiceRow(berGrid, 0, CJWLANRcvrForm::kBitLocation);
  berLayout->addLayout(berGrid);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(signal);
  AddCheck(layout, CJWLANRcvrForm::kEqOn);
  layout->addWidget(ber);
  FinishLayout(layout);
}
