#pragma once

#include <memory>
#include <string>

#include "core/CJErrorPresenter.h"
#include "core/CJPendingErrors.h"
#include "core/ReportError.h"

// While it lives, errors that a form reports stay pending for the test to take with
// PendingErrors().TakeNext(); the standard presenter comes back at its end.
class KeptFormErrors {
 public:
  KeptFormErrors() { SetErrorPresenter(std::make_shared<Presenter>()); }
  ~KeptFormErrors() {
    while (PendingErrors().TakeNext()) {
    }
    SetErrorPresenter(nullptr);
  }
  KeptFormErrors(const KeptFormErrors&) = delete;
  KeptFormErrors& operator=(const KeptFormErrors&) = delete;

 private:
  class Presenter final : public CJErrorPresenter {
   public:
    void OnErrorsPending() override {}
    void ShowMessage(const std::string&, CJMessageKind, CWWindowPort*) override {}
  };
};
