#pragma once

#include <array>

#include "app/AppThreadIds.h"
#include "core/CJRect.h"

class CWUIThread;

// "Arrange Windows" without the widgets: asks every window thread whether its window is shown, then
// tiles the shown windows over the free area (CJWindowGrid), input windows first, then processing
// windows, then the results. Windows that are not shown are neither moved nor shown. Runs on the GUI
// thread: the visible gets wait within the calling thread's request time limit, the placements never
// wait.
class CWKroWindowArranger {
 public:
  // The order in which the windows are asked whether they are shown.
  static constexpr const std::array<WindowId, kNumWindows>& kQueryOrder = kWindowsByRank<&WindowRanks::arrangeQuery>;
  // The order in which the shown windows take the grid's cells.
  static constexpr const std::array<WindowId, kNumWindows>& kPlacementOrder =
      kWindowsByRank<&WindowRanks::arrangePlace>;

  // threads: the application's threads by row, null where a thread does not run.
  explicit CWKroWindowArranger(const std::array<CWUIThread*, kNumAppThreads>& threads) : threads_(threads) {}

  // Tiles the shown windows over freeArea (the main window's client coordinates). A window whose
  // thread does not run cannot say whether it is shown; it keeps its cell, which stays empty, so the
  // other windows take the places they would take with it. A failing get throws before any window
  // moves.
  void Arrange(const CJRect& freeArea) const;

 private:
  [[nodiscard]] CWUIThread* Thread(WindowId window) const { return threads_[Index(ThreadOfWindow(window))]; }
  [[nodiscard]] bool IsShown(WindowId window) const;
  // Shows the window and moves it into cell, through the thread's own queue.
  void Place(WindowId window, const CJRect& cell) const;

  const std::array<CWUIThread*, kNumAppThreads>& threads_;
};
