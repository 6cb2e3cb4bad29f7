#pragma once

#include <string_view>

#include "core/WindowParamIds.h"

// What every controller of a window kind shares: the class names that error trails carry, the
// request numbers of the window's own state (visibility, placement, parent area, key prefix,
// toolbar), so one core serves the state of every window.
struct CWWindowStateIds {
  std::string_view controllerName;  // "CWUIPlotIQ": trails of requests and settings
  std::string_view threadName;      // "CWUIPlotIQThread": trails of the thread's handlers
  int visible;                      // set, get: bool
  int windowRect;                   // no wait: CJRect in the main window's client coordinates
  int parentArea;                   // no wait: CJRect
  int settingsPrefix;               // set: text; 0 when the prefix is fixed
  int toolbar;                      // set, get: bool; 0 when the window has no toolbar
};

// The state ids of the windows of a controller, kept beside the makers of their cores (WindowCores.cpp).
[[nodiscard]] const CWWindowStateIds& GetWindowStateIds(WindowController controller);
