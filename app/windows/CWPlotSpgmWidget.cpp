#include "app/windows/CWPlotSpgmWidget.h"

#include <memory>
#include <optional>

#include "app/dialogs/CWPlotSpgmDlg.h"
#include "plots/CWImageExport.h"
#include "plots/CWPlotSpgmWndw.h"

namespace {

constexpr const char* kSpgmImageFileName = "Spectrogram.jpg";
constexpr const char* kSpgmPrintDocumentName = "Spectrogram";

CWPlotSpgmWndw* SpgmCore(CWWindowCore& core) { return dynamic_cast<CWPlotSpgmWndw*>(&core); }

}  // namespace

CWPlotSpgmWidget::CWPlotSpgmWidget(CWWindowThread& thread, QMdiArea& area) : CWSpectrumImageWidget(thread, area) {
  SetCommandFlow(SPGM_CMD_SAVE_IMAGE, [this] { SaveSpgmImage(); });
  SetCommandFlow(SPGM_CMD_PRINT_IMAGE, [this] { PrintSpgmImage(); });
  SetCommandFlow(SPGM_CMD_SETTINGS, [this] { EditSettings(); });
}

void CWPlotSpgmWidget::SaveSpgmImage() { ChooseAndSaveImage(kSpgmImageFileName, CWImageFormat::Jpeg); }

void CWPlotSpgmWidget::PrintSpgmImage() { PrintFittedImage<CWPlotSpgmWndw>(kSpgmPrintDocumentName); }

void CWPlotSpgmWidget::EditSettings() {
  AskCore<std::optional<CJPlotSpgmValues>>(
      [](CWWindowCore& core) -> std::optional<CJPlotSpgmValues> {
        CWPlotSpgmWndw* spgm = SpgmCore(core);
        if (spgm == nullptr) return std::nullopt;
        return spgm->GetDialogValues();
      },
      [this](std::optional<CJPlotSpgmValues> values) {
        if (!values) return;
        CWPlotSpgmDlg dialog(std::make_unique<CJPlotSpgmForm>(*values), this);
        if (dialog.exec() != QDialog::Accepted) return;
        GetThread().PostToCore([answer = dialog.Result()](CWWindowCore& core) {
          if (CWPlotSpgmWndw* spgm = SpgmCore(core)) spgm->ApplyDialogValues(answer);
        });
      });
}
