#pragma once

#include "platform/CWWindowPort.h"

#include <string>

// The status pane in which the instrument managers show their progress.
inline constexpr int kInstrStatusPane = 2;

// Shows an instrument manager's progress text in the main window's status bar (WM_STATUS_TEXT); an
// empty text shows nothing. The transceivers of both instrument managers report through it.
inline void PostInstrStatusText(CWWindowPort& mainWindow, const std::string& text) {
  if (!text.empty()) mainWindow.PostStatusText(text, kInstrStatusPane);
}
