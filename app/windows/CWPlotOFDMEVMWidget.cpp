/*
 * Adds one command flow, which reads the averaging on the window's thread, edits a copy in a
 * dialog on the GUI thread and posts the result back. Cancelling posts nothing, so the core keeps
 * its averaging.
 */
#include "app/windows/CWPlotOFDMEVMWidget.h"

#include <memory>

#include "app/dialogs/CWPlotTraceAvgDlg.h"
#include "plots/CWPlotOFDMEVMWndw.h"

CWPlotOFDMEVMWidget::CWPlotOFDMEVMWidget(CWWindowThread& thread, QMdiArea& area) : CWPlot2DToolWidget(thread, area) {
  SetCommandFlow(PLOT_CMD_TRACE_AVERAGING, [this] { EditTraceAveraging(); });
}

void CWPlotOFDMEVMWidget::EditTraceAveraging() {
  AskCoreOf<CWPlotOFDMEVMWndw, CJTraceAveraging>(
      [](CWPlotOFDMEVMWndw& evm) { return evm.GetTraceAveraging(); },
      [this](CJTraceAveraging averaging) {
        CWPlotTraceAvgDlg dialog(std::make_unique<CJPlotTraceAvgForm>(averaging), this);
        if (dialog.exec() != QDialog::Accepted) return;
        PostToCoreOf<CWPlotOFDMEVMWndw>([answer = dialog.Result()](CWPlotOFDMEVMWndw& evm) { evm.SetTraceAveraging(answer); });
      });
}
