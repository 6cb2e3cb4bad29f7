#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/ResidentDialogTable.h"
#include "app/forms/CJSettingsFileDialogs.h"

class CJSettingsChainGate;
class CWGuiWindowPort;

// The GUI half of the UI manager: owns nothing but knows every resident dialog, which it creates in
// the order of its rows, hidden, owned by the main window, when the main window is built. The UI
// manager thread checks each request and posts it here (Port()); a show of a hidden dialog makes it
// read its settings, a show of a visible one only raises it, and a number without a dialog shows
// nothing. Before each show the instrument dialogs get the manager thread their row names. Dialogs 16
// and 17 run the settings-file dialogs. The "Remote Error Log" dialog becomes the window that
// ReportError notifies (gErrorLogDlg).
//
// Lives on the GUI thread, for as long as any thread may post to its ports.
class CWKroDialogHost {
 public:
  // context.mainWindow and context.mainPort must be set; a null context.chooser gets the desktop's
  // file dialogs. gate must outlive the host.
  CWKroDialogHost(CWDialogContext context, CJSettingsChainGate& gate,
                  const std::vector<CWResidentDialogRow>& rows = ResidentDialogRows());
  ~CWKroDialogHost();
  CWKroDialogHost(const CWKroDialogHost&) = delete;
  CWKroDialogHost& operator=(const CWKroDialogHost&) = delete;

  // Where the UI manager posts MSG_SHOW_DIALOG and MSG_REFRESH_DIALOG (wParam: the number).
  [[nodiscard]] CWWindowPort& Port() const;
  // A posted request, on the GUI thread.
  void OnMessage(unsigned message, std::uintptr_t dialog);
  // The dialog of a number; null when it has none.
  [[nodiscard]] CWResidentDialog* Get(int dialog) const;
  // Before the main window, and with it every dialog, goes: later posts are dropped.
  void Detach();

 private:
  void CreateDialogs(const std::vector<CWResidentDialogRow>& rows);
  void RegisterErrorLogDialog();
  void ShowDialog(int dialog);
  void RefreshDialog(int dialog);
  // A created dialog and the instrument manager it talks to.
  struct Hosted {
    CWResidentDialog* dialog;  // owned by the main window
    CWDialogInstrument instrument;
  };
  void GiveInstrumentManager(const Hosted& hosted) const;

  CWDialogContext context_;
  std::unique_ptr<CJFileChooser> ownChooser_;
  CJSettingsFileDialogs settingsFiles_;
  std::unique_ptr<CWGuiWindowPort> port_;
  std::unique_ptr<CWGuiWindowPort> errorLogPort_;
  std::map<int, Hosted> dialogs_;
};
