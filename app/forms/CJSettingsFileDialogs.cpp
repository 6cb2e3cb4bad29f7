/*
 * Asks the user for a settings file, points the settings store at it and posts a message that has
 * the main window start the chain later. The gate is asked before and again after the file dialog,
 * and the store is not touched until the second answer allows it.
 */
#include "app/forms/CJSettingsFileDialogs.h"

#include <optional>

#include "app/forms/CJFileChooser.h"
#include "app/forms/CJSettingsChainGate.h"
#include "core/CJError.h"
#include "core/CWAppSettings.h"
#include "core/ThreadMessages.h"
#include "platform/CWWindowPort.h"

CJSettingsFileDialogs::CJSettingsFileDialogs(CJFileChooser& chooser, CJSettingsChainGate& gate,
                                             CWWindowPort& mainWindow)
    : chooser_(chooser), gate_(gate), mainWindow_(mainWindow) {}

CJFileChooserRequest CJSettingsFileDialogs::SaveRequest() {
  CJFileChooserRequest request = OpenRequest();
  // Uses the same mapping as the save itself, so typing "a" asks about replacing "a.config", the
  // file that will be written.
  request.writtenName = [](const std::string& path, int) { return WithConfigExtension(path); };
  return request;
}

CJFileChooserRequest CJSettingsFileDialogs::OpenRequest() { return CJFileChooserRequest{{}, kFilter, kInitialName, 0}; }

std::string CJSettingsFileDialogs::WithConfigExtension(std::string path) {
  if (!path.ends_with(kExtension)) path += kExtension;
  return path;
}

void CJSettingsFileDialogs::DoSaveSettingsDialog() {
  try {
    if (gate_.RefuseWhileChainRuns()) return;
    const std::optional<std::string> chosen = chooser_.ChooseFileToSave(SaveRequest());
    // The chain may have started while the file dialog was open.
    if (!chosen || gate_.RefuseWhileChainRuns()) return;
    CWAppSettings::SetFileName(WithConfigExtension(*chosen));
    // Must follow SetFileName, or the file the store pointed at before would be emptied; both come
    // before the message so that the chain finds the store ready.
    CWAppSettings::ResetContents();
    mainWindow_.PostMessage(WM_BEGIN_SAVE_SETTINGS, 0, 0);
  }
  CJ_RETHROW_WITH("CWKroUIMgr::DoSaveSettingsDialog")
}

void CJSettingsFileDialogs::DoRecallSettingsDialog() {
  try {
    if (gate_.RefuseWhileChainRuns()) return;
    const std::optional<std::string> chosen = chooser_.ChooseFileToOpen(OpenRequest());
    if (!chosen || gate_.RefuseWhileChainRuns()) return;
    CWAppSettings::SetFileName(*chosen);
    mainWindow_.PostMessage(WM_BEGIN_RECALL_SETTINGS, 0, 0);
  }
  CJ_RETHROW_WITH("CWKroUIMgr::DoRecallSettingsDialog")
}
