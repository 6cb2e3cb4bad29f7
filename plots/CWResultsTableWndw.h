#pragma once

#include <string>
#include <vector>

#include "plots/CWWindowCore.h"

// Popup-menu commands that every results table window starts its menu with.
enum RESULTS_TABLE_COMMAND : int {
  RESULTS_TABLE_COPY_IMAGE = 37101,
  RESULTS_TABLE_SAVE_IMAGE = 37102,
  RESULTS_TABLE_COPY_TEXT = 37103,
  RESULTS_TABLE_FONT_14 = 37104,
  RESULTS_TABLE_FONT_16 = 37105,
  RESULTS_TABLE_FONT_20 = 37106,
  RESULTS_TABLE_FONT_24 = 37107,
};

// A results window that shows tab-separated rows of text: the rows at x = 5, one font size apart
// from y = 0, with the tab stops of the font size. The screen, the copied picture, the saved image
// (the window's outer size on white) and the copied text ("\n" after each row) all come from Rows().
// The menu offers the image and text commands and the four font sizes, the current one checked.
class CWResultsTableWndw : public CWWindowCore {
 public:
  static constexpr int kDefaultFontSize = 16;

  using CWWindowCore::CWWindowCore;

  [[nodiscard]] int GetFontSize() const { return fontSize_; }
  // The table's rows as they are drawn now.
  [[nodiscard]] virtual std::vector<std::string> Rows() const = 0;

 protected:
  // Tab stops, pixels from the tab origin, of a font size (14, 16, 20 or 24).
  [[nodiscard]] virtual std::vector<int> TabStops(int fontSize) const = 0;

  void Paint(CWDrawSurface& surface, const CJRect& client, bool printing) override;
  [[nodiscard]] std::string FormatText() const override;
  [[nodiscard]] QImage RenderExportImage() override;
  // The image and text commands, a separator and the font sizes; a window may append its own.
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  [[nodiscard]] std::vector<int> CheckedCommands() const override;
  // The font-size commands; others are the window's own.
  void OnCommand(int id) override;
  // "<prefix>Font size" after "Visible" and "Window rect"; a recalled size other than 14, 16, 20 or 24
  // is ignored.
  void SaveWindowValues(CJAppSettings& settings) override;
  void RecallWindowValues(CJAppSettings& settings) override;

  // Sets the font size (14, 16, 20 or 24) when it differs, with its menu check, and redraws.
  void SetFontSize(int fontSize);

 private:
  void DrawRows(CWDrawSurface& surface) const;

  int fontSize_ = kDefaultFontSize;
};
