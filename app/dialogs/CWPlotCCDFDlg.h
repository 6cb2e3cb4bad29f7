#pragma once

#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJPlotCCDFForm.h"

// The modal "CCDF" dialog of the CCDF window: "Power over Average Range", the box "Automatically choose
// the power range", "Start power", "Stop power" and "Increment" in dB, "Accept" and "Cancel". The
// window's widget builds it from the window's range, runs it with exec() and takes Result() after an
// accept.
class CWPlotCCDFDlg final : public CWResidentDialog {
 public:
  CWPlotCCDFDlg(std::unique_ptr<CJPlotCCDFForm> form, QWidget* parent);

  [[nodiscard]] const CJCCDFPowerRange& Result() { return static_cast<CJPlotCCDFForm&>(Form()).Result(); }
};
