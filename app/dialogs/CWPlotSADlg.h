#pragma once

#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJPlotSAForm.h"

// The spectrum window's modal "Spectrum Analyzer" dialog: the frequency range, the resolution
// bandwidth and the averaging of its averaged spectrum, "Accept" and "Cancel". The window's widget
// builds it from the window's settings, runs it with exec() and takes Result() after an accept.
class CWPlotSADlg final : public CWResidentDialog {
 public:
  CWPlotSADlg(std::unique_ptr<CJPlotSAForm> form, QWidget* parent);

  [[nodiscard]] const CJSpectrumSettings& Result() { return static_cast<CJPlotSAForm&>(Form()).Result(); }
};
