/*
 * Maps dialog numbers to widgets built up front and turns posted show and refresh requests into
 * calls on them. A request enters through the port's callback, is narrowed to an int, and then
 * either runs a settings-file dialog or looks up a hosted one. The main window owns the dialogs,
 * so the map holds plain pointers that Detach must drop before that window goes.
 */
#include "app/CWKroDialogHost.h"

#include <utility>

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

// Writes the fallback chooser back into the context, so the dialog makers called later receive it
// too; ownership stays in own. It runs inside the initializer list, so context_ and ownChooser_
// must be declared before settingsFiles_.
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
  // Clears the global only if it still points at this host's port; a port registered since then
  // stays.
  gErrorLogDlg.compare_exchange_strong(registered, nullptr);
}

CWWindowPort& CWKroDialogHost::Port() const { return *port_; }

void CWKroDialogHost::CreateDialogs(const std::vector<CWResidentDialogRow>& rows) {
  for (const CWResidentDialogRow& row : rows) {
    CWResidentDialog* made = row.make(context_);
    made->hide();
    dialogs_[row.dialog] = {made, row.instrument};
  }
}

void CWKroDialogHost::RegisterErrorLogDialog() {
  // The cast gives null both for a missing dialog and for one of another type, and then nothing is
  // registered.
  auto* errorLog = dynamic_cast<CWKroErrorLogDlg*>(Get(DLG_ERROR_LOG));
  if (errorLog == nullptr) return;
  errorLogPort_->Attach(
      *errorLog,
      [errorLog](unsigned message, std::uintptr_t, std::intptr_t) {
        if (message == WM_ERROR_LOG_UPDATED) errorLog->OnMsgErrorLogUpdated();
      },
      [](const std::string&, int) {});
  // Published only after Attach, so whoever reads the pointer finds a connected port.
  gErrorLogDlg = errorLogPort_.get();
}

CWResidentDialog* CWKroDialogHost::Get(int dialog) const {
  const auto found = dialogs_.find(dialog);
  return found == dialogs_.end() ? nullptr : found->second.dialog;
}

void CWKroDialogHost::Detach() {
  port_->Detach();
  errorLogPort_->Detach();
  dialogs_.clear();
}

void CWKroDialogHost::OnMessage(unsigned message, std::uintptr_t dialog) {
  // Without the range check, 4294967297 would narrow to 1 on a 64-bit build and show dialog 1.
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
    } else if (const auto found = dialogs_.find(dialog); found != dialogs_.end()) {
      // The manager is looked up at each show and set first, because showing makes a hidden dialog
      // read its settings.
      GiveInstrumentManager(found->second);
      found->second.dialog->ShowResident();
    }
  } catch (CJError& error) {
    ReportErrorWith(error, "CWKroUIMgr::ShowDialog");
  }
}

void CWKroDialogHost::GiveInstrumentManager(const Hosted& hosted) const {
  if (hosted.instrument == CWDialogInstrument::NoInstrument) return;
  auto* user = dynamic_cast<CJInstrManagerUser*>(&hosted.dialog->Form());
  if (user == nullptr) return;
  switch (hosted.instrument) {
    case CWDialogInstrument::IIOConnection:
    case CWDialogInstrument::IIOBoard:
      user->SetIIOManager(context_.Thread(AppThreadId::IIOInstrumentManager));
      break;
    case CWDialogInstrument::ACEConnection:
      user->SetACEManager(context_.Thread(AppThreadId::ACEInstrumentManager));
      // Only this case clears the other manager; the ACE board case leaves it as it was.
      user->SetIIOManager(nullptr);
      break;
    case CWDialogInstrument::ACEBoard:
      user->SetACEManager(context_.Thread(AppThreadId::ACEInstrumentManager));
      break;
    case CWDialogInstrument::NoInstrument:
      break;
  }
}

void CWKroDialogHost::RefreshDialog(int dialog) {
  CWResidentDialog* shown = Get(dialog);
  // Hidden dialogs are skipped, since their next show reads the settings anyway.
  if (shown == nullptr || !shown->isVisible()) return;
  if (auto* user = dynamic_cast<CJInstrManagerUser*>(&shown->Form())) {
    // Settings come before controls, so that the controls show the new values.
    user->RefreshSettings();
    shown->RefreshControls();
  }
}
