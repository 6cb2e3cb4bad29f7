#pragma once

#include <array>
#include <string>
#include <vector>

#include "plots/MeasResultsDisplay.h"

// Row geometry of the table at one font size.
struct CWMeasResultsLayout {
  int fontPx;                    // DejaVu Sans cell height
  std::array<int, 2> tabStops;   // pixels from the tab origin
  int rowHeight;
};

// The measured-results table: one pure function of the display kind, the two records and the memory
// flag gives its rows, each "label\tcurrent" with "\tmemory" when the memory column is on. The screen,
// the clipboard picture, the saved image and the clipboard text all come from these rows. Numbers
// never depend on the process locale.
class CWMeasResultsTable {
 public:
  // The rows of a display kind (MEAS_RESULTS_KIND); a kind outside 1 to 7 has only the header row,
  // and that only while the memory column is on.
  [[nodiscard]] static std::vector<std::string> Rows(int displayKind, const MeasResultsDisplay& current,
                                                     const MeasResultsDisplay& memory, bool memoryOn);
  // The rows, each followed by "\n".
  [[nodiscard]] static std::string Text(const std::vector<std::string>& rows);
  // Geometry of the font sizes 14, 16, 20 and 24; any other size draws as 16.
  [[nodiscard]] static CWMeasResultsLayout Layout(int fontSize);
};
