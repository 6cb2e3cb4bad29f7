#pragma once

#include "core/CJErrorPresenter.h"

// The presenter of a program without windows: writes each error (message and call trail) and each
// message (caption and text) to standard error at once.
class CJStdErrPresenter : public CJErrorPresenter {
 public:
  void OnErrorsPending() override;
  void ShowMessage(const std::string& text, CJMessageKind kind, CWWindowPort* parent) override;
};
