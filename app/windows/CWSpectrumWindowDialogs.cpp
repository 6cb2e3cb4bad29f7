#include "app/windows/CWSpectrumWindowDialogs.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "app/dialogs/CWPiBDlg.h"
#include "app/dialogs/CWPlotSADlg.h"
#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "core/CWUIThread.h"
#include "core/ReportError.h"
#include "plots/CWPlotSAWndwAlt.h"
#include "plots/CWWindowThread.h"

namespace {

// What ask returns for the spectrum window of thread, taken on the window's thread; the calling
// thread waits at most the GUI's request time limit.
template <class T>
T AskSpectrumWindow(CWWindowThread& thread, std::function<T(const CWPlotSAWndwAlt&)> ask) {
  auto answer = std::make_shared<std::promise<std::optional<T>>>();
  std::future<std::optional<T>> future = answer->get_future();
  const bool posted = thread.PostToCore([answer, ask = std::move(ask)](CWWindowCore& core) {
    const auto* window = dynamic_cast<const CWPlotSAWndwAlt*>(&core);
    answer->set_value(window != nullptr ? std::optional<T>(ask(*window)) : std::nullopt);
  });
  if (!posted) throw CJError(kThreadEndedMessage);
  if (future.wait_for(kGuiRequestTimeLimit) != std::future_status::ready) throw CJError(kWaitFailedMessage);
  std::optional<T> value = future.get();
  if (!value) throw CJError(kUnknownParameterMessage);
  return std::move(*value);
}

// Hands the accepted answer to the spectrum window of thread, without waiting.
void TellSpectrumWindow(CWWindowThread& thread, std::function<void(CWPlotSAWndwAlt&)> tell) {
  const bool posted = thread.PostToCore([tell = std::move(tell)](CWWindowCore& core) {
    if (auto* window = dynamic_cast<CWPlotSAWndwAlt*>(&core)) tell(*window);
  });
  if (!posted) throw CJError(kThreadEndedMessage);
}

// Runs one dialog's road; a failure is reported under the window's handler name.
void RunSpectrumDialogStep(const char* handlerName, const std::function<void()>& step) {
  try {
    step();
  } catch (CJError& error) {
    error.AddToCallStack(handlerName);
    ReportError(error);
  } catch (const std::exception&) {
    ReportError(CJError(kWaitFailedMessage, handlerName));
  }
}

}  // namespace

bool CWSpectrumWindowDialogs::Run(CWWindowThread& thread, int command, QWidget* parent) {
  switch (command) {
    case SA_CMD_SPECTRUM_SETTINGS: RunSpectrumSettings(thread, parent); return true;
    case SA_CMD_POWER_IN_BAND: RunPowerInBand(thread, parent); return true;
    default: return false;
  }
}

void CWSpectrumWindowDialogs::RunSpectrumSettings(CWWindowThread& thread, QWidget* parent) {
  RunSpectrumDialogStep("CWPlotSAWndwAlt::OnPopupMenuSpectrumDialog", [&] {
    const CJSpectrumSettings current = AskSpectrumWindow<CJSpectrumSettings>(
        thread, [](const CWPlotSAWndwAlt& window) { return window.GetSpectrumSettings(); });
    CWPlotSADlg dialog(std::make_unique<CJPlotSAForm>(current), parent);
    if (dialog.exec() != QDialog::Accepted) return;
    TellSpectrumWindow(thread, [accepted = dialog.Result()](CWPlotSAWndwAlt& window) {
      window.ApplySpectrumSettings(accepted);
    });
  });
}

void CWSpectrumWindowDialogs::RunPowerInBand(CWWindowThread& thread, QWidget* parent) {
  RunSpectrumDialogStep("CWPlotSAWndwAlt::OnPopupMenuPiBDialog", [&] {
    using PiBSettings = CWPlotSAWndwAlt::PiBSettings;
    const auto current = std::make_shared<PiBSettings>(AskSpectrumWindow<PiBSettings>(
        thread, [](const CWPlotSAWndwAlt& window) { return window.GetPiBSettings(); }));
    CWPiBDlg dialog(std::make_unique<CJPiBForm>(current->on, current->bands), parent);
    if (dialog.exec() != QDialog::Accepted) return;
    auto accepted = std::make_shared<PiBSettings>();
    accepted->on = dialog.Result().IsMeasurementOn();
    accepted->bands.Set(&dialog.Result().Bands());
    TellSpectrumWindow(thread, [accepted](CWPlotSAWndwAlt& window) { window.ApplyPiBSettings(*accepted); });
  });
}
