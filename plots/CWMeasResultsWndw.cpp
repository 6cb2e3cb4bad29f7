/*
 * Keeps the current results next to a stored set and turns both into table rows through
 * CWMeasResultsTable. Menu commands reach OnCommand, which changes only the memory column and
 * redraws. Menu, check marks and commands it does not handle itself come from CWResultsTableWndw.
 */
#include "plots/CWMeasResultsWndw.h"

std::vector<std::string> CWMeasResultsWndw::Rows() const {
  return CWMeasResultsTable::Rows(displayKind_, current_, memory_);
}

std::vector<int> CWMeasResultsWndw::TabStops(int fontSize) const {
  const CWMeasResultsLayout layout = CWMeasResultsTable::Layout(fontSize);
  return {layout.tabStops.begin(), layout.tabStops.end()};
}

std::vector<CWMenuItem> CWMeasResultsWndw::PopupMenu() const {
  std::vector<CWMenuItem> menu = CWResultsTableWndw::PopupMenu();
  menu.push_back({0, {}, CWMenuAction::Separator, {}});
  menu.push_back({MEAS_RESULTS_SAVE_TO_MEMORY, "Save to Memory", CWMenuAction::Command, {}});
  menu.push_back({MEAS_RESULTS_MEMORY_ON, "Memory On", CWMenuAction::Command, {}});
  return menu;
}

std::vector<int> CWMeasResultsWndw::CheckedCommands() const {
  std::vector<int> checked = CWResultsTableWndw::CheckedCommands();
  if (memory_.on) checked.push_back(MEAS_RESULTS_MEMORY_ON);
  return checked;
}

void CWMeasResultsWndw::OnCommand(int id) {
  switch (id) {
    case MEAS_RESULTS_SAVE_TO_MEMORY:
      // Copies the record with its display kind and switches the column on, so both columns agree
      // until new results arrive.
      memory_ = {current_, displayKind_, true};
      Redraw();
      break;
    case MEAS_RESULTS_MEMORY_ON:
      memory_.on = !memory_.on;
      Redraw();
      break;
    default:
      CWResultsTableWndw::OnCommand(id);
      break;
  }
}
