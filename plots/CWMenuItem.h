#pragma once

#include <string>

// What choosing a popup-menu item does: most items are commands of the window's core; copying and
// saving need the GUI (clipboard, file dialog) first.
enum class CWMenuAction {
  Separator,
  Command,    // the core's OnCommand with the item's id, or the widget's flow for it (a dialog first)
  CopyImage,  // the core's picture and bitmap to the clipboard
  SaveImage,  // a file dialog offering defaultFileName, then the core saves
  CopyText,   // the core's text to the clipboard
};

// One item of a window's popup menu, as its core describes it.
struct CWMenuItem {
  int id = 0;  // command id; 0 for a separator
  std::string text;
  CWMenuAction action = CWMenuAction::Command;
  std::string defaultFileName;  // SaveImage: the name the dialog offers first
  friend bool operator==(const CWMenuItem&, const CWMenuItem&) = default;
};
