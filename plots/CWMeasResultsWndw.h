#pragma once

#include <string>
#include <vector>

#include "plots/CWMeasResultsTable.h"
#include "plots/CWWindowCore.h"
#include "plots/MeasResultsDisplay.h"

class CJMeasResultsSet;

// Popup-menu commands of the Measured Results window.
enum MEAS_RESULTS_COMMAND : int {
  MEAS_RESULTS_COPY_IMAGE = 37101,
  MEAS_RESULTS_SAVE_IMAGE = 37102,
  MEAS_RESULTS_COPY_TEXT = 37103,
  MEAS_RESULTS_FONT_14 = 37104,
  MEAS_RESULTS_FONT_16 = 37105,
  MEAS_RESULTS_FONT_20 = 37106,
  MEAS_RESULTS_FONT_24 = 37107,
  MEAS_RESULTS_SAVE_TO_MEMORY = 37108,
  MEAS_RESULTS_MEMORY_ON = 37109,
};

// The "Measured Results" window: the latest results as a table of labels and values, with a memory
// column that holds an earlier result for comparison. The screen, the copied picture, the saved image
// (the window's outer size on white) and the copied text all come from one table
// (CWMeasResultsTable). A results set changes the record only; the window draws when it is repainted,
// cleared, sized, or its font or memory column changes.
class CWMeasResultsWndw : public CWWindowCore {
 public:
  static constexpr int kDefaultFontSize = 16;

  using CWWindowCore::CWWindowCore;

  // Copies a results set into the current record (MeasResultsDisplay::CopyFrom); no drawing.
  void SetResults(const CJMeasResultsSet& set) { current_.CopyFrom(set); }
  [[nodiscard]] const MeasResultsDisplay& GetCurrent() const { return current_; }
  [[nodiscard]] const MeasResultsDisplay& GetMemory() const { return memory_; }
  [[nodiscard]] bool IsMemoryOn() const { return memoryOn_; }
  [[nodiscard]] int GetDisplayKind() const { return displayKind_; }
  [[nodiscard]] int GetFontSize() const { return fontSize_; }
  // The table's rows as they are drawn now.
  [[nodiscard]] std::vector<std::string> Rows() const;

 protected:
  void Paint(CWDrawSurface& surface, const CJRect& client, bool printing) override;
  [[nodiscard]] std::string FormatText() const override;
  [[nodiscard]] QImage RenderExportImage() override;
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  [[nodiscard]] std::vector<int> CheckedCommands() const override;
  void OnCommand(int id) override;

  // Sets the font size (14, 16, 20 or 24) when it differs, with its menu check, and redraws.
  void SetFontSize(int fontSize);
  // Sets the display kind: 1 to 7, any other value gives 1.
  void SetDisplayKind(int kind) { displayKind_ = IsMeasResultsKind(kind) ? kind : MEAS_RESULTS_SINGLE_CARRIER; }
  [[nodiscard]] MeasResultsDisplay& Current() { return current_; }

 private:
  // The rows at x = 5, one row height apart from y = 0, tab stops of the font size.
  void DrawRows(CWDrawSurface& surface) const;

  MeasResultsDisplay current_;
  MeasResultsDisplay memory_;
  bool memoryOn_ = false;
  int displayKind_ = MEAS_RESULTS_SINGLE_CARRIER;
  int fontSize_ = kDefaultFontSize;
};
