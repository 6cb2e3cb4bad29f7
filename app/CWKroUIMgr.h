#pragma once

class CWWindowPort;

// The UI manager's worker: checks the dialog numbers that the main window's menu commands ask for and
// hands each valid request to the dialog host on the GUI thread, where every resident dialog lives,
// without waiting for it. Qt-free.
class CWKroUIMgr {
 public:
  // dialogHost receives MSG_SHOW_DIALOG and MSG_REFRESH_DIALOG posts with the number as wParam; it
  // must outlive the manager.
  explicit CWKroUIMgr(CWWindowPort& dialogHost) : dialogHost_(dialogHost) {}

  // 1 to 31; another number raises "Unknown dialog type.".
  void ShowDialog(int dialog);
  // The instrument board dialogs 19 to 25, 27 and 28, which reread their settings when visible;
  // another number raises "Unknown dialog type.".
  void RefreshDialog(int dialog);

 private:
  CWWindowPort& dialogHost_;
};
