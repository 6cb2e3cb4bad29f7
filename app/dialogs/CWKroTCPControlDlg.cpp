#include "app/dialogs/CWKroTCPControlDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Room for the edit's frame and cursor beside the text.
constexpr int kAddressPaddingPx = 16;

}  // namespace

CWKroTCPControlDlg::CWKroTCPControlDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow,
                                       std::unique_ptr<CJTCPControlForm> form)
    : CWResidentDialog(std::move(form), mainWindow, std::move(raiseMainWindow)) {
  setWindowTitle("Remote Connection");
  allowBox = new QCheckBox(QString::fromStdString(Form().State().GetLabel(CJTCPControlForm::kAllow)), this);
  BindCheck(CJTCPControlForm::kAllow, allowBox);

  auto* group = new QGroupBox("My LAN Parameters", this);
  auto* grid = new QGridLayout(group);
  hostName = AddTextRow(grid, 0, "Host name", CJTCPControlForm::kHostName);
  address = AddTextRow(grid, 1, "IP address", CJTCPControlForm::kAddress);
  port = AddEditRow(grid, 2, CJTCPControlForm::kPort);

  applyButton = MakeApplyButton();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(allowBox);
  layout->addWidget(group);
  layout->addLayout(ButtonsAtRight({applyButton}));
}

void CWKroTCPControlDlg::PlaceOnShow() {
  // A machine with several interfaces lists several addresses: the field grows to show them all before
  // the dialog takes its size.
  const QString shown = QString::fromStdString(Form().State().GetText(CJTCPControlForm::kAddress));
  const QMargins margins = address->textMargins();
  address->setMinimumWidth(address->fontMetrics().horizontalAdvance(shown) + margins.left() + margins.right() +
                           kAddressPaddingPx);
  CWResidentDialog::PlaceOnShow();
}
