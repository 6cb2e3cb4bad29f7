#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/WindowParamIds.h"
#include "plots/MeasResultsDisplay.h"

// Row geometry of the table at one font size.
struct CWMeasResultsLayout {
  int fontPx;                    // DejaVu Sans cell height
  std::array<int, 2> tabStops;   // pixels from the tab origin
  int rowHeight;
};

// The memory column: the set "Save to Memory" stored, the layout (MEAS_RESULTS_KIND) shown when it was
// stored, and whether the column is on.
struct MeasResultsMemory {
  MeasResultsDisplay stored;
  int displayKind = MEAS_RESULTS_SINGLE_CARRIER;
  bool on = false;
};

// The measured-results table: one pure function of the display kind, the current record and the
// memory column gives its rows, each "label\tcurrent" with "\tmemory" when the memory column is on.
// The screen, the clipboard picture, the saved image and the clipboard text all come from these rows.
// Numbers never depend on the process locale.
class CWMeasResultsTable {
 public:
  // The header of the memory column, and its header while the stored set is another receiver's.
  static constexpr char kMemoryHeader[] = "\tCurrent\tMemory";
  static constexpr char kOtherReceiverHeader[] = "\tCurrent\tMemory (other receiver)";

  // The rows of a display kind (MEAS_RESULTS_KIND); a kind outside 1 to 7 has only the header row,
  // and that only while the memory column is on. A row is shown when either column's set measured its
  // figure, the other cell left empty. The stored set fills the memory column only under the layout
  // and of the receiver family it was measured by (PSK/QAM and GSM share a layout, not its rows):
  // under another the column shows no value and its header says so.
  [[nodiscard]] static std::vector<std::string> Rows(int displayKind, const MeasResultsDisplay& current,
                                                     const MeasResultsMemory& memory);
  // The rows, each followed by "\n".
  [[nodiscard]] static std::string Text(const std::vector<std::string>& rows);
  // Geometry of the font sizes 14, 16, 20 and 24; any other size draws as 16.
  [[nodiscard]] static CWMeasResultsLayout Layout(int fontSize);
};
