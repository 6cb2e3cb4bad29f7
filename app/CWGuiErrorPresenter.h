#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "core/CJErrorPresenter.h"

// The presenter of the program with windows: shows the waiting errors one error dialog at a time and
// messages in message boxes, all on the GUI thread. The boxes are modal to the application but open
// without a nested event loop, so the GUI thread goes on serving the threads' posts meanwhile, and a
// reporting thread never waits for the user.
class CWGuiErrorPresenter final : public CJErrorPresenter,
                                  public std::enable_shared_from_this<CWGuiErrorPresenter> {
 public:
  // Dialogs open over parent (may be null).
  void SetParent(QWidget* parent) { parent_ = parent; }

  void OnErrorsPending() override;
  void ShowMessage(const std::string& text, CJMessageKind kind, CWWindowPort* parent) override;

 private:
  // On the GUI thread: shows the next waiting error; its dialog's end shows the one after.
  void ShowNextError();

  QPointer<QWidget> parent_;
};
