#pragma once

#include <memory>

#include "core/CWUIThread.h"

class CWKroUIMgr;

// The UI manager thread, first of the application's threads: it serves the main window's requests
// for dialogs (MSG_SHOW_DIALOG, MSG_REFRESH_DIALOG) through its CWKroUIMgr, and MSG_ARRANGE_WINDOWS by
// posting WM_ARRANGE_WINDOWS to the main window a second later, serving its queue meanwhile. It has no
// settings of its own and takes no part in the settings chain.
class CWKroUIMgrThread final : public CWUIThread {
 public:
  static constexpr std::chrono::milliseconds kArrangeDelay{1000};

  // dialogHost: the GUI's dialog host; it must outlive the thread.
  explicit CWKroUIMgrThread(CWWindowPort& dialogHost);
  ~CWKroUIMgrThread() override;

 protected:
  void InitInstance() override;
  void ExitInstance() override;
  [[nodiscard]] bool IsInSettingsChain() const override { return false; }
  void OnThreadMessage(const CWThreadMessage& message) override;

 private:
  void OnMsgShowDialog(int dialog);
  void OnMsgRefreshDialog(int dialog);
  void OnMsgArrangeWindows();

  CWWindowPort& dialogHost_;
  std::unique_ptr<CWKroUIMgr> manager_;
};
