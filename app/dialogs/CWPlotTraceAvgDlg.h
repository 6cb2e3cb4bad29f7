#pragma once

#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJPlotTraceAvgForm.h"

// The modal "Trace Averaging" dialog of the OFDM EVM window: "Trace averaging on", "Number of
// averages", "Accept" and "Cancel". The window's widget builds it from the window's averaging, runs it
// with exec() and takes Result() after an accept.
class CWPlotTraceAvgDlg final : public CWResidentDialog {
 public:
  CWPlotTraceAvgDlg(std::unique_ptr<CJPlotTraceAvgForm> form, QWidget* parent);

  [[nodiscard]] const CJTraceAveraging& Result() { return static_cast<CJPlotTraceAvgForm&>(Form()).Result(); }
};
