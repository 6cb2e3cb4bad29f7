/*
 * Turns three popup-menu commands of a spectrum window into flows that run on the GUI thread.
 * Install registers them with the widget. Each flow reads the core's values through AskCore, which
 * returns at once, and goes on in a callback when they arrive. That callback fills a dialog, waits
 * for the user and posts the outcome through PostToSpectrumCore, so the widget must be there from
 * start to end.
 */
#include "app/windows/CWSpectrumWindowDialogs.h"

#include <functional>
#include <memory>
#include <optional>

#include "app/dialogs/CWACPRSheet.h"
#include "app/dialogs/CWPiBDlg.h"
#include "app/dialogs/CWPlotSADlg.h"
#include "app/windows/CWPlot2DToolWidget.h"
#include "plots/CWPlotSAWndwAlt.h"

namespace {

// What read gives of the spectrum core; none for a core of another kind.
template <class T>
std::function<std::optional<T>(CWWindowCore&)> FromSpectrumCore(T (CWPlotSAWndwAlt::*read)() const) {
  // The getter returns by value, so the GUI thread gets an answer of its own and not a reference
  // into the core's state.
  return [read](CWWindowCore& core) -> std::optional<T> {
    const auto* window = dynamic_cast<const CWPlotSAWndwAlt*>(&core);
    if (window == nullptr) return std::nullopt;
    return (window->*read)();
  };
}

// Runs event on the window's thread with its spectrum core.
void PostToSpectrumCore(CWPlot2DToolWidget& widget, std::function<void(CWPlotSAWndwAlt&)> event) {
  // The event runs later on another thread, after the dialog that produced it may be gone. It must
  // therefore own what it captures. A tool of another type drops it silently.
  widget.PostToTool([event = std::move(event)](CWPlot2DToolWndw& tool) {
    if (auto* window = dynamic_cast<CWPlotSAWndwAlt*>(&tool)) event(*window);
  });
}

}  // namespace

void CWSpectrumWindowDialogs::Install(CWPlot2DToolWidget& widget) {
  // The flows are kept in the widget itself, so the captured reference lives as long as they do.
  widget.SetCommandFlow(SA_CMD_SPECTRUM_SETTINGS, [&widget] { EditSpectrumSettings(widget); });
  widget.SetCommandFlow(SA_CMD_ACPR, [&widget] { EditACPR(widget); });
  widget.SetCommandFlow(SA_CMD_POWER_IN_BAND, [&widget] { EditPowerInBand(widget); });
}

void CWSpectrumWindowDialogs::EditSpectrumSettings(CWPlot2DToolWidget& widget) {
  widget.AskCore<std::optional<CJSpectrumSettings>>(
      FromSpectrumCore(&CWPlotSAWndwAlt::GetSpectrumSettings),
      [&widget](std::optional<CJSpectrumSettings> current) {
        if (!current) return;
        CWPlotSADlg dialog(std::make_unique<CJPlotSAForm>(*current), &widget);
        if (dialog.exec() != QDialog::Accepted) return;
        PostToSpectrumCore(widget, [accepted = dialog.Result()](CWPlotSAWndwAlt& window) {
          window.ApplySpectrumSettings(accepted);
        });
      });
}

void CWSpectrumWindowDialogs::EditACPR(CWPlot2DToolWidget& widget) {
  widget.AskCore<std::optional<CJACPRMeasBandsList>>(
      FromSpectrumCore(&CWPlotSAWndwAlt::GetACPRBands), [&widget](std::optional<CJACPRMeasBandsList> current) {
        if (!current) return;
        CWACPRSheet sheet(std::make_unique<CJACPRSheetForm>(*current), &widget);
        if (sheet.exec() != QDialog::Accepted) return;
        // Copies of the posted function share this one list. It is filled before posting, because
        // afterwards the core's thread reads it.
        auto accepted = std::make_shared<CJACPRMeasBandsList>();
        accepted->Set(&sheet.Form().Bands());
        PostToSpectrumCore(widget, [accepted](CWPlotSAWndwAlt& window) { window.ApplyACPRBands(*accepted); });
      });
}

void CWSpectrumWindowDialogs::EditPowerInBand(CWPlot2DToolWidget& widget) {
  using PiBSettings = CWPlotSAWndwAlt::PiBSettings;
  widget.AskCore<std::optional<PiBSettings>>(
      FromSpectrumCore(&CWPlotSAWndwAlt::GetPiBSettings), [&widget](std::optional<PiBSettings> current) {
        if (!current) return;
        CWPiBDlg dialog(std::make_unique<CJPiBForm>(current->on, current->bands), &widget);
        if (dialog.exec() != QDialog::Accepted) return;
        auto accepted = std::make_shared<PiBSettings>();
        // The switch and the bands travel in one event, so the core gets both in a single call.
        accepted->on = dialog.Result().IsMeasurementOn();
        accepted->bands.Set(&dialog.Result().Bands());
        PostToSpectrumCore(widget, [accepted](CWPlotSAWndwAlt& window) { window.ApplyPiBSettings(*accepted); });
      });
}
