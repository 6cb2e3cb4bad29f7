/*
 * Works in two passes, since the grid depends on how many windows are shown: the first collects
 * the answers and the count, the second deals out the cells.
 */
#include "app/CWKroWindowArranger.h"

#include "app/CJWindowGrid.h"
#include "core/CWUIThread.h"
#include "core/ThreadMessages.h"
#include "plots/CWWindowStateIds.h"

void CWKroWindowArranger::Arrange(const CJRect& freeArea) const {
  std::array<bool, kNumWindows> shown{};
  int numShown = 0;
  for (const WindowId window : kQueryOrder) {
    shown[static_cast<std::size_t>(window)] = IsShown(window);
    if (shown[static_cast<std::size_t>(window)]) ++numShown;
  }
  const std::vector<CJRect> cells = CJWindowGrid::GetCells(numShown, freeArea);
  auto cell = cells.begin();
  for (const WindowId window : kPlacementOrder) {
    if (!shown[static_cast<std::size_t>(window)]) continue;
    if (Thread(window) != nullptr) Place(window, *cell);
    // Moves on for a shown window even if it was not placed. With three shown windows of which the
    // second has no thread, the first gets cell 0 and the third cell 2.
    ++cell;
  }
}

bool CWKroWindowArranger::IsShown(WindowId window) const {
  CWUIThread* thread = Thread(window);
  if (thread == nullptr) return true;
  bool visible = false;
  thread->GetParam(visible, GetWindowStateIds(GetWindowTableEntry(window).controller).visible);
  return visible;
}

void CWKroWindowArranger::Place(WindowId window, const CJRect& cell) const {
  const WindowTableEntry& entry = GetWindowTableEntry(window);
  const int showMessage = entry.isResultsWindow ? MSG_RESULTS_SHOW : MSG_PLOT_SHOW;
  const int rectId = GetWindowStateIds(entry.controller).windowRect;
  CWUIThread* thread = Thread(window);
  // The thread puts the messages into its own queue, so the GUI never waits on a busy window.
  thread->PostGuiEvent([thread, showMessage, rectId, cell] {
    thread->PutMessage(showMessage, 1);
    thread->SetParamNoWait(cell, rectId);
  });
}
