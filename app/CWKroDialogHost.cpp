#include "app/CWKroDialogHost.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/AppReceiverTable.h"
#include "app/CWGuiWindowPort.h"
#include "app/UIDialogIds.h"
#include "app/dialogs/CWFileChooser.h"
#include "app/dialogs/CWKroErrorLogDlg.h"
#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJInstrManagerUser.h"
#include "core/AppWindowPorts.h"
#include "core/CJError.h"
#include "core/ReportError.h"
#include "core/ThreadMessages.h"

namespace {

// The order in which the dialogs are created: the receivers' in dialog number order between these.
constexpr std::array<int, 4> kDialogsCreatedBeforeReceivers{DLG_ACTIVE_PLOTS, DLG_INPUT, DLG_INPUT_PROC, DLG_REPEAT};
constexpr std::array<int, 14> kDialogsCreatedAfterReceivers{
    DLG_TCP_CONTROL, DLG_ERROR_LOG, DLG_USER_MATH, DLG_AD936X,   DLG_AD937X,   DLG_ADRV9009,   DLG_AD9081,
    DLG_AD9082,      DLG_FMCDAQ2,   DLG_AD9467,    DLG_IIO_CONN, DLG_ACE_CONN, DLG_ACE_AD908X, DLG_ACE_ADRV9040};
constexpr auto kReceiverDialogs = AppReceiversBy<&AppReceiverRow::dialog>();

constexpr auto DialogCreateOrder() {
  std::array<int, kDialogsCreatedBeforeReceivers.size() + kReceiverDialogs.size() +
                      kDialogsCreatedAfterReceivers.size()>
      order{};
  auto next = std::copy(kDialogsCreatedBeforeReceivers.begin(), kDialogsCreatedBeforeReceivers.end(), order.begin());
  for (const AppReceiverRow& row : kReceiverDialogs) *next++ = row.dialog;
  std::copy(kDialogsCreatedAfterReceivers.begin(), kDialogsCreatedAfterReceivers.end(), next);
  return order;
}
constexpr auto kDialogCreateOrder = DialogCreateOrder();

CJFileChooser& DialogHostChooserOf(CWDialogContext& context, std::unique_ptr<CJFileChooser>& own) {
  if (context.chooser == nullptr) {
    own = std::make_unique<CWFileChooser>(context.mainWindow);
    context.chooser = own.get();
  }
  return *context.chooser;
}

}  // namespace

CWKroDialogHost::CWKroDialogHost(CWDialogContext context, CJSettingsChainGate& gate,
                                 const std::vector<CWResidentDialogRow>& rows)
    : context_(std::move(context)),
      settingsFiles_(DialogHostChooserOf(context_, ownChooser_), gate, *context_.mainPort),
      port_(std::make_unique<CWGuiWindowPort>()),
      errorLogPort_(std::make_unique<CWGuiWindowPort>()) {
  port_->Attach(
      *context_.mainWindow,
      [this](unsigned message, std::uintptr_t wParam, std::intptr_t) { OnMessage(message, wParam); },
      [](const std::string&, int) {});
  CreateDialogs(rows);
  RegisterErrorLogDialog();
}

CWKroDialogHost::~CWKroDialogHost() {
  Detach();
  CWWindowPort* registered = errorLogPort_.get();
  gErrorLogDlg.compare_exchange_strong(registered, nullptr);
}

CWWindowPort& CWKroDialogHost::Port() const { return *port_; }

void CWKroDialogHost::CreateDialogs(const std::vector<CWResidentDialogRow>& rows) {
  for (const int dialog : kDialogCreateOrder) {
    for (const CWResidentDialogRow& row : rows) {
      if (row.dialog != dialog) continue;
      CWResidentDialog* made = row.make(context_);
      made->hide();
      dialogs_[dialog] = made;
      break;
    }
  }
}

void CWKroDialogHost::RegisterErrorLogDialog() {
  auto* errorLog = dynamic_cast<CWKroErrorLogDlg*>(Get(DLG_ERROR_LOG));
  if (errorLog == nullptr) return;
  errorLogPort_->Attach(
      *errorLog,
      [errorLog](unsigned message, std::uintptr_t, std::intptr_t) {
        if (message == WM_ERROR_LOG_UPDATED) errorLog->OnMsgErrorLogUpdated();
      },
      [](const std::string&, int) {});
  gErrorLogDlg = errorLogPort_.get();
}

CWResidentDialog* CWKroDialogHost::Get(int dialog) const {
  const auto found = dialogs_.find(dialog);
  return found == dialogs_.end() ? nullptr : found->second;
}

void CWKroDialogHost::Detach() {
  port_->Detach();
  errorLogPort_->Detach();
  dialogs_.clear();
}

void CWKroDialogHost::OnMessage(unsigned message, std::uintptr_t dialog) {
  const int number = std::in_range<int>(dialog) ? static_cast<int>(dialog) : 0;
  if (message == MSG_SHOW_DIALOG) ShowDialog(number);
  if (message == MSG_REFRESH_DIALOG) RefreshDialog(number);
}

void CWKroDialogHost::ShowDialog(int dialog) {
  try {
    if (dialog == DLG_SAVE_SETTINGS) {
      settingsFiles_.DoSaveSettingsDialog();
    } else if (dialog == DLG_RECALL_SETTINGS) {
      settingsFiles_.DoRecallSettingsDialog();
    } else if (CWResidentDialog* shown = Get(dialog)) {
      GiveInstrumentManager(dialog, *shown);
      shown->ShowResident();
    }
  } catch (CJError& error) {
    ReportErrorWith(error, "CWKroUIMgr::ShowDialog");
  }
}

void CWKroDialogHost::GiveInstrumentManager(int dialog, CWResidentDialog& shown) const {
  auto* user = dynamic_cast<CJInstrManagerUser*>(&shown.Form());
  if (user == nullptr) return;
  CWUIThread* const iio = context_.Thread(AppThreadId::IIOInstrumentManager);
  CWUIThread* const ace = context_.Thread(AppThreadId::ACEInstrumentManager);
  if (dialog >= DLG_IIO_CONN && dialog <= DLG_FMCDAQ2) user->SetIIOManager(iio);
  if (dialog >= DLG_ACE_CONN && dialog <= DLG_ACE_ADRV9040) user->SetACEManager(ace);
  // The ACE connection dialog talks to the ACE manager only.
  if (dialog == DLG_ACE_CONN) user->SetIIOManager(nullptr);
}

void CWKroDialogHost::RefreshDialog(int dialog) {
  CWResidentDialog* shown = Get(dialog);
  if (shown == nullptr || !shown->isVisible()) return;
  if (auto* user = dynamic_cast<CJInstrManagerUser*>(&shown->Form())) {
    user->RefreshSettings();
    shown->RefreshControls();
  }
}
