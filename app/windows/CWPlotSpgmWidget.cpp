/*
 * Adds saving, printing and settings to the plot widget for a spectrogram core. Values and
 * pictures are taken from the core on the window's thread and handed by value to the GUI thread,
 * where the dialogs and the printer are used. SpgmCore guards each access, so a core of another
 * kind ends a flow quietly.
 */
#include "app/windows/CWPlotSpgmWidget.h"

#include <QPageLayout>
#include <QPrinter>

#include <memory>
#include <optional>

#include "app/dialogs/CWPlotSpgmDlg.h"
#include "plots/CWImageExport.h"
#include "plots/CWPlotPrinter.h"
#include "plots/CWPlotSpgmWndw.h"

namespace {

constexpr const char* kSpgmImageFileName = "Spectrogram.jpg";
constexpr const char* kSpgmPrintDocumentName = "Spectrogram";

CWPlotSpgmWndw* SpgmCore(CWWindowCore& core) { return dynamic_cast<CWPlotSpgmWndw*>(&core); }

}  // namespace

CWPlotSpgmWidget::CWPlotSpgmWidget(CWWindowThread& thread, QMdiArea& area) : CWPlot2DToolWidget(thread, area) {
  SetCommandFlow(SPGM_CMD_SAVE_IMAGE, [this] { SaveSpgmImage(); });
  SetCommandFlow(SPGM_CMD_PRINT_IMAGE, [this] { PrintSpgmImage(); });
  SetCommandFlow(SPGM_CMD_SETTINGS, [this] { EditSettings(); });
}

void CWPlotSpgmWidget::SaveSpgmImage() { ChooseAndSaveImage(kSpgmImageFileName, CWImageFormat::Jpeg); }

// The printer is chosen first, so a cancelled dialog costs no recording. The shared pointer is
// captured by the answer's function and keeps the printer alive until that has run.
void CWPlotSpgmWidget::PrintSpgmImage() {
  std::shared_ptr<QPrinter> printer = ChoosePrinter();
  if (!printer) return;
  // The picture travels with its size, both taken in one step on the window's thread, so that they
  // belong together.
  struct SpgmDrawing {
    QPicture picture;
    int width = 0;
    int height = 0;
  };
  AskCore<std::optional<SpgmDrawing>>(
      [](CWWindowCore& core) -> std::optional<SpgmDrawing> {
        CWPlotSpgmWndw* spgm = SpgmCore(core);
        if (spgm == nullptr) return std::nullopt;
        return SpgmDrawing{spgm->RecordPrintPicture(), spgm->GetExportWidth(), spgm->GetExportHeight()};
      },
      [printer](std::optional<SpgmDrawing> drawing) {
        if (!drawing) return;
        printer->setDocName(kSpgmPrintDocumentName);
        const int resolution = printer->resolution();
        // Both rectangles use the printer's resolution, so their difference is the unprintable
        // margin in device pixels: a half-inch margin at 600 dots per inch gives an offset of 300.
        const QRect full = printer->pageLayout().fullRectPixels(resolution);
        const QRect paint = printer->pageLayout().paintRectPixels(resolution);
        const CWPrintPlacement place =
            CWPlotPrinter::PlaceToFit(printer->width(), printer->height(), paint.left() - full.left(),
                                      paint.top() - full.top(), drawing->width, drawing->height);
        CWPlotPrinter::PrintAt(*printer, drawing->picture, drawing->width, drawing->height, place);
      });
}

// The dialog edits a copy of the values, and the core may go on working meanwhile. Accepting posts
// the whole set back; cancelling leaves the core as it is.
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
