#pragma once

#include <string>
#include <vector>

#include "plots/CWMeasResultsTable.h"
#include "plots/CWResultsTableWndw.h"
#include "plots/MeasResultsDisplay.h"

class CJMeasResultsSet;

// Popup-menu commands of the Measured Results window.
enum MEAS_RESULTS_COMMAND : int {
  MEAS_RESULTS_COPY_IMAGE = RESULTS_TABLE_COPY_IMAGE,
  MEAS_RESULTS_SAVE_IMAGE = RESULTS_TABLE_SAVE_IMAGE,
  MEAS_RESULTS_COPY_TEXT = RESULTS_TABLE_COPY_TEXT,
  MEAS_RESULTS_FONT_14 = RESULTS_TABLE_FONT_14,
  MEAS_RESULTS_FONT_16 = RESULTS_TABLE_FONT_16,
  MEAS_RESULTS_FONT_20 = RESULTS_TABLE_FONT_20,
  MEAS_RESULTS_FONT_24 = RESULTS_TABLE_FONT_24,
  MEAS_RESULTS_SAVE_TO_MEMORY = 37108,
  MEAS_RESULTS_MEMORY_ON = 37109,
};

// The "Measured Results" window: the latest results as a table of labels and values, with a memory
// column that holds an earlier result for comparison. The screen, the copied picture, the saved image
// and the copied text all come from one table (CWMeasResultsTable). A results set changes the record only; the window draws when it is repainted,
// cleared, sized, or its font or memory column changes.
class CWMeasResultsWndw : public CWResultsTableWndw {
 public:
  using CWResultsTableWndw::CWResultsTableWndw;

  // Copies a results set into the current record (MeasResultsDisplay::CopyFrom); no drawing.
  void SetResults(const CJMeasResultsSet& set) { current_.CopyFrom(set); }
  [[nodiscard]] const MeasResultsDisplay& GetCurrent() const { return current_; }
  [[nodiscard]] const MeasResultsDisplay& GetMemory() const { return memory_.stored; }
  [[nodiscard]] bool IsMemoryOn() const { return memory_.on; }
  [[nodiscard]] int GetDisplayKind() const { return displayKind_; }
  [[nodiscard]] std::vector<std::string> Rows() const override;

 protected:
  [[nodiscard]] std::vector<int> TabStops(int fontSize) const override;
  // The table's items, then "Save to Memory" and "Memory On".
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  [[nodiscard]] std::vector<int> CheckedCommands() const override;
  void OnCommand(int id) override;

  // Sets the display kind: 1 to 7, any other value gives 1.
  void SetDisplayKind(int kind) { displayKind_ = IsMeasResultsKind(kind) ? kind : MEAS_RESULTS_SINGLE_CARRIER; }
  [[nodiscard]] MeasResultsDisplay& Current() { return current_; }

 private:
  MeasResultsDisplay current_;
  MeasResultsMemory memory_;
  int displayKind_ = MEAS_RESULTS_SINGLE_CARRIER;
};
