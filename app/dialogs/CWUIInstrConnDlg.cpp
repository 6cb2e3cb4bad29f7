/*
 * Builds the controls of the instrument connection over their form and runs the USB scan without
 * blocking the dialog. Scan starts the work in the form, greys out its button and starts a timer.
 * Each tick asks the form whether the scan is finished; the tick that finds it so stops the timer,
 * enables the button again and refreshes the controls.
 */
#include "app/dialogs/CWUIInstrConnDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The timer asks about 20 times a second, so a result shows up to roughly 50 ms after the scan
// ends.
constexpr int kInstrConnScanPollMs = 50;
// Up to four dotted numbers of 0 to 255 in up to three digits each, any of them still empty.
constexpr char kInstrConnAddressPattern[] =
    R"(^(?:(?:[01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])?\.){0,3}(?:[01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])?$)";

}  // namespace

CWUIInstrConnDlg::CWUIInstrConnDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJUSBScan scan)
    : CWResidentDialog(std::make_unique<CJInstrConnForm>(std::move(scan)), mainWindow, std::move(raiseMainWindow)) {
  setWindowTitle("Instrument Connection");
  const CJFormState& state = Form().State();
  const auto label = [&state](int id) { return QString::fromStdString(state.GetLabel(id)); };
  auto* top = new QGridLayout;
  model = new QComboBox(this);
  top->addWidget(new QLabel(label(CJInstrConnForm::kModel), this), 0, 0);
  top->addWidget(model, 0, 1);
  BindChoice(CJInstrConnForm::kModel, model);
  connectionType = new QComboBox(this);
  top->addWidget(new QLabel(label(CJInstrConnForm::kConnectionType), this), 1, 0);
  top->addWidget(connectionType, 1, 1);
  BindChoice(CJInstrConnForm::kConnectionType, connectionType);

  auto* lan = new QGroupBox("LAN Parameters", this);
  auto* lanGrid = new QGridLayout(lan);
  // The pattern of the validator set below also matches unfinished text such as "10.." or an empty
  // edit, because typing has to pass through such states. Text that it accepts is therefore not
  // yet a complete address.
  ipAddress = AddEditRow(lanGrid, 0, CJInstrConnForm::kIPAddress);
  // As an address control: a key that would make a number larger than 255 is not taken.
  ipAddress->setValidator(new QRegularExpressionValidator(QRegularExpression(kInstrConnAddressPattern), ipAddress));

  auto* usb = new QGroupBox("USB Parameters", this);
  auto* usbGrid = new QGridLayout(usb);
  usbDescriptor = AddEditRow(usbGrid, 0, CJInstrConnForm::kUSBDescriptor);
  usbDescriptor->setMaxLength(static_cast<int>(CJInstrConnForm::kMaxUSBNameChars) - 1);
  foundURIs = new QComboBox(this);
  BindChoice(CJInstrConnForm::kFoundURIs, foundURIs);
  scanButton = new QPushButton("Scan", this);
  scanButton->setAutoDefault(false);
  connect(scanButton, &QPushButton::clicked, this, &CWUIInstrConnDlg::OnScanButton);
  usbGrid->addWidget(foundURIs, 1, 1);
  usbGrid->addWidget(scanButton, 1, 2);
  // The timer is created stopped; it runs only between a press of Scan and the tick that collects
  // the result.
  scanTimer_ = new QTimer(this);
  scanTimer_->setInterval(kInstrConnScanPollMs);
  connect(scanTimer_, &QTimer::timeout, this, &CWUIInstrConnDlg::OnScanTimer);

  excludeOnRecall = new QCheckBox(label(CJInstrConnForm::kExcludeOnRecall), this);
  BindCheck(CJInstrConnForm::kExcludeOnRecall, excludeOnRecall);
  disconnectButton = new QPushButton("Disconnect", this);
  disconnectButton->setAutoDefault(false);
  connect(disconnectButton, &QPushButton::clicked, this,
          [this] { Form().OnControlChanged(CJInstrConnForm::kDisconnect); });

  applyButton = MakeApplyButton();
  closeButton = MakeCloseButton();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(disconnectButton);
  buttons->addStretch();
  buttons->addWidget(applyButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(lan);
  layout->addWidget(usb);
  layout->addWidget(excludeOnRecall);
  layout->addLayout(buttons);
}

// The cast has no check at run time; it holds because the constructor hands the base class a
// CJInstrConnForm.
CJInstrConnForm& CWUIInstrConnDlg::ConnForm() { return static_cast<CJInstrConnForm&>(Form()); }

void CWUIInstrConnDlg::OnScanButton() {
  // The scan begins before the timer starts, so the first tick already has a scan to ask about.
  // The disabled button keeps a second press from beginning another one meanwhile.
  ConnForm().BeginScan();
  scanButton->setEnabled(false);
  RefreshControls();
  scanTimer_->start();
}

void CWUIInstrConnDlg::OnScanTimer() {
  // While the scan is still running the timer is left alone and the next tick asks again.
  if (!ConnForm().FinishScan()) return;
  scanTimer_->stop();
  scanButton->setEnabled(true);
  RefreshControls();
}
