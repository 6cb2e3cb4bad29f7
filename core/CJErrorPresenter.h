#pragma once

#include <string>

#include "core/CJMessage.h"

class CWWindowPort;

// Shows errors and messages to the user. The GUI form shows the error dialog and message boxes on the
// GUI thread; the headless form writes to standard error; tests record. Every call may come from any
// thread and must return without waiting for the user or for the GUI thread.
class CJErrorPresenter {
 public:
  virtual ~CJErrorPresenter() = default;

  // Errors wait in PendingErrors() (ReportError.h). The presenter takes them one at a time with
  // PendingErrors().TakeNext(), showing each in turn, until TakeNext returns none; it is not called
  // again before that.
  virtual void OnErrorsPending() = 0;
  // Shows a message box with the caption and icon of its kind over the parent window (may be null).
  virtual void ShowMessage(const std::string& text, CJMessageKind kind, CWWindowPort* parent) = 0;
};
