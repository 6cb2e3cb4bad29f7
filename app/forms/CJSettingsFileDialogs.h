#pragma once

#include <string>

#include "app/forms/CJFileChooser.h"

class CJSettingsChainGate;
class CWWindowPort;

// "Save Settings..." and "Recall Settings..." (dialogs 16 and 17 of the UI manager): the user picks a
// settings file, the settings store is pointed at it, and the main window is asked to run the save or
// recall chain. Both refuse while a chain runs, before a file is named or emptied. The chosen file is
// kept with its full path, so a recall reads that file whatever the process's current folder.
class CJSettingsFileDialogs {
 public:
  static constexpr char kFilter[] = "Settings Files (*.config)|*.config|All Files (*.*)|*.*||";
  static constexpr char kInitialName[] = "Pelta Receiver Pro settings.config";
  static constexpr char kExtension[] = ".config";

  // All three must outlive the object.
  CJSettingsFileDialogs(CJFileChooser& chooser, CJSettingsChainGate& gate, CWWindowPort& mainWindow);

  // Save: the file is emptied to its first line, then WM_BEGIN_SAVE_SETTINGS. A cancel does nothing.
  // Errors carry "CWKroUIMgr::DoSaveSettingsDialog".
  void DoSaveSettingsDialog();
  // Recall: WM_BEGIN_RECALL_SETTINGS. A cancel does nothing. Errors carry
  // "CWKroUIMgr::DoRecallSettingsDialog".
  void DoRecallSettingsDialog();

  // The name a save writes: ".config" appended unless the last seven characters are exactly ".config"
  // (case counts).
  static std::string WithConfigExtension(std::string path);
  // What the two file dialogs are asked: the filter and the name offered; a save names the file it
  // will write (WithConfigExtension), so that replacing it is what the user confirms.
  [[nodiscard]] static CJFileChooserRequest SaveRequest();
  [[nodiscard]] static CJFileChooserRequest OpenRequest();

 private:
  CJFileChooser& chooser_;
  CJSettingsChainGate& gate_;
  CWWindowPort& mainWindow_;
};
