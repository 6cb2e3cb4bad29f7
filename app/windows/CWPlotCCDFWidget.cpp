/*
 * Adds command flows that make a round trip between the threads: AskCoreOf fetches a value from
 * the core, a dialog runs on the GUI thread, and PostToCoreOf sends the outcome back. A cancelled
 * dialog ends the flow with nothing posted.
 */
#include "app/windows/CWPlotCCDFWidget.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs/CWPlotCCDFDlg.h"
#include "app/forms/CJFileChooser.h"
#include "plots/CWPlotCCDFWndw.h"

CWPlotCCDFWidget::CWPlotCCDFWidget(CWWindowThread& thread, QMdiArea& area) : CWPlot2DToolWidget(thread, area) {
  SetCommandFlow(PLOT_CMD_CCDF_POWER_RANGE, [this] { EditPowerRange(); });
  SetCommandFlow(PLOT_CMD_SAVE_PDF_DATA, [this] { SaveHistogram(PLOT_CMD_SAVE_PDF_DATA); });
  SetCommandFlow(PLOT_CMD_SAVE_CDF_DATA, [this] { SaveHistogram(PLOT_CMD_SAVE_CDF_DATA); });
}

void CWPlotCCDFWidget::EditPowerRange() {
  AskCoreOf<CWPlotCCDFWndw, CJCCDFPowerRange>(
      [](CWPlotCCDFWndw& ccdf) { return ccdf.GetPowerRange(); },
      [this](CJCCDFPowerRange range) {
        CWPlotCCDFDlg dialog(std::make_unique<CJPlotCCDFForm>(range), this);
        if (dialog.exec() != QDialog::Accepted) return;
        PostToCoreOf<CWPlotCCDFWndw>([answer = dialog.Result()](CWPlotCCDFWndw& ccdf) { ccdf.ApplyPowerRange(answer); });
      });
}

// The histogram is checked before the file dialog opens, so the user does not pick a name for data
// that is absent. The command goes along to both core calls; any value other than
// PLOT_CMD_SAVE_CDF_DATA is offered the PDF name.
void CWPlotCCDFWidget::SaveHistogram(int command) {
  AskCoreOf<CWPlotCCDFWndw, bool>(
      [command](CWPlotCCDFWndw& ccdf) { return ccdf.CheckHistogramToSave(command); },
      [this, command](bool present) {
        if (!present) return;
        const char* offered = command == PLOT_CMD_SAVE_CDF_DATA ? "CDF data.txt" : "PDF data.txt";
        const std::optional<std::string> chosen = FileChooser().ChooseFileToSave(CJFileChooserRequest{{}, {}, offered, 0});
        if (!chosen) return;
        PostToCoreOf<CWPlotCCDFWndw>([command, fileName = std::filesystem::path(*chosen)](CWPlotCCDFWndw& ccdf) {
          ccdf.SaveHistogram(command, fileName);
        });
      });
}
