/*
 * Ties the window's own commands to flows that need the GUI thread. Saving and printing are left
 * to the inherited image functions, which get the names to use; the settings are read from the
 * core, edited as a copy in a dialog and posted back.
 */
#include "app/windows/CWPlotPersSpecWidget.h"

#include <memory>
#include <optional>

#include "app/dialogs/CWPlotPersSpecDlg.h"
#include "plots/CWImageExport.h"
#include "plots/CWPlotPersSpecWndw.h"

namespace {

constexpr const char* kPersImageFileName = "Persistence spectrum.png";
constexpr const char* kPersPrintDocumentName = "Persistence Spectrum";

// Gives null for a core of another kind, so callers must check the result.
CWPlotPersSpecWndw* PersCore(CWWindowCore& core) { return dynamic_cast<CWPlotPersSpecWndw*>(&core); }

}  // namespace

CWPlotPersSpecWidget::CWPlotPersSpecWidget(CWWindowThread& thread, QMdiArea& area)
    : CWSpectrumImageWidget(thread, area) {
  SetCommandFlow(PERS_CMD_SAVE_IMAGE, [this] { ChooseAndSaveImage(kPersImageFileName, CWImageFormat::Png); });
  SetCommandFlow(PERS_CMD_PRINT_IMAGE, [this] { PrintFittedImage<CWPlotPersSpecWndw>(kPersPrintDocumentName); });
  // Both commands open the same dialog, as it holds the axes limits too.
  SetCommandFlow(PERS_CMD_SETTINGS, [this] { EditSettings(); });
  SetCommandFlow(PERS_CMD_AXES_LIMITS, [this] { EditSettings(); });
}

void CWPlotPersSpecWidget::EditSettings() {
  AskCore<std::optional<CJPlotPersSpecValues>>(
      [](CWWindowCore& core) -> std::optional<CJPlotPersSpecValues> {
        CWPlotPersSpecWndw* pers = PersCore(core);
        if (pers == nullptr) return std::nullopt;
        return pers->GetDialogValues();
      },
      [this](std::optional<CJPlotPersSpecValues> values) {
        if (!values) return;
        CWPlotPersSpecDlg dialog(std::make_unique<CJPlotPersSpecForm>(*values), this);
        if (dialog.exec() != QDialog::Accepted) return;
        // The core is looked up again on its own thread; the pointer from the first step is not
        // carried through the GUI thread.
        GetThread().PostToCore([answer = dialog.Result()](CWWindowCore& core) {
          if (CWPlotPersSpecWndw* pers = PersCore(core)) pers->ApplyDialogValues(answer);
        });
      });
}
