/*
 * Runs the file dialog with a request prepared once in the constructor and posts the chosen path
 * to the core.
 */
#include "app/windows/CWPlotSamplesWidget.h"

#include <optional>
#include <string>

#include "plots/CWPlotSamplesWndw.h"

// The item's texts are copied into request_, so it does not depend on saveItem after construction.
CWPlotSamplesWidget::CWPlotSamplesWidget(CWWindowThread& thread, QMdiArea& area, const CWSaveDataItem& saveItem)
    : CWPlot2DToolWidget(thread, area),
      request_{{}, std::string(saveItem.fileFilter), std::string(saveItem.defaultFileName), 0,
               saveItem.renameByFilter} {
  SetCommandFlow(saveItem.command, [this] { SaveData(); });
}

void CWPlotSamplesWidget::SaveData() {
  const std::optional<CJChosenFile> chosen = FileChooser().ChooseFileToSaveWithFilter(request_);
  if (!chosen) return;
  PostToCoreOf<CWPlotSamplesWndw>([name = chosen->path](CWPlotSamplesWndw& window) { window.SaveChosenFile(name); });
}
