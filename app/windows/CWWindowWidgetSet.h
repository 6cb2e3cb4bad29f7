#pragma once

#include <array>

#include "core/WindowParamIds.h"

class CWWindowThreadSet;
class CWWindowWidget;
class QMdiArea;

// The widgets of the fourteen windows, one sub-window each in the main window's area. The area owns
// them; the threads must outlive the area.
class CWWindowWidgetSet {
 public:
  CWWindowWidgetSet(CWWindowThreadSet& threads, QMdiArea& area);

  [[nodiscard]] CWWindowWidget& Get(WindowId id) const { return *widgets_[static_cast<std::size_t>(id)]; }

 private:
  std::array<CWWindowWidget*, kNumWindows> widgets_{};
};
