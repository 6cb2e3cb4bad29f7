/*
 * Each paint, image export and text copy calls the derived window's Rows() again, so no text is
 * kept here and the font size is the one value this class stores. A change of size, from the menu
 * or from recalled settings, goes through SetFontSize, which publishes the menu before it redraws.
 * Paint and RenderExportImage share DrawRows, which draws text alone, so both fill their
 * background first.
 */
#include "plots/CWResultsTableWndw.h"

#include <QImage>

#include <algorithm>
#include <array>

#include "core/SettingsRecord.h"
#include "plots/CWDrawSurface.h"
#include "plots/CWPainterSurface.h"
#include "plots/CWQtColor.h"

namespace {

// In the order of the RESULTS_TABLE_FONT_ ids, because an index here is turned into an id and back
// by subtraction.
constexpr std::array<int, 4> kResultsTableFontSizes{14, 16, 20, 24};
constexpr int kResultsTableRowX = 5;
constexpr int kResultsTableTabOriginX = 1;
constexpr CWColorRef kResultsTableTextColor = MakeColorRef(0, 0, 0);

}  // namespace

void CWResultsTableWndw::DrawRows(CWDrawSurface& surface) const {
  const CWFont font{CWFontFamily::Sans, fontSize_, false, false};
  const std::vector<int> tabStops = TabStops(fontSize_);
  int y = 0;
  for (const std::string& row : Rows()) {
    surface.DrawTabbedText(CWPoint{kResultsTableRowX, y}, row, font, CWVAlign::Top, tabStops,
                           kResultsTableTabOriginX, kResultsTableTextColor);
    // The font size is also the row pitch: at size 16 the rows start at y = 0, 16, 32.
    y += fontSize_;
  }
}

void CWResultsTableWndw::Paint(CWDrawSurface& surface, const CJRect& client, bool) {
  surface.FillRect(client, kWindowBackgroundColor);
  DrawRows(surface);
}

std::string CWResultsTableWndw::FormatText() const {
  std::string text;
  for (const std::string& row : Rows()) text += row + "\n";
  return text;
}

QImage CWResultsTableWndw::RenderExportImage() {
  // The saved image has the window's outer size, caption and border included, on white.
  const CJRect& outer = GetWindowRect();
  // A QImage without width or height is null and cannot be painted on, hence at least 1 by 1.
  QImage image(std::max(outer.Width(), 1), std::max(outer.Height(), 1), QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so the fill has to come before the rows.
  image.fill(ToQColor(kWindowBackgroundColor));
  CWPainterSurface surface(image);
  DrawRows(surface);
  return image;
}

std::vector<CWMenuItem> CWResultsTableWndw::PopupMenu() const {
  return {
      {RESULTS_TABLE_COPY_IMAGE, "Copy Image", CWMenuAction::CopyImage, {}},
      {RESULTS_TABLE_SAVE_IMAGE, "Save Image...", CWMenuAction::SaveImage, "Meas results.png"},
      {RESULTS_TABLE_COPY_TEXT, "Copy Text", CWMenuAction::CopyText, {}},
      {0, {}, CWMenuAction::Separator, {}},
      {RESULTS_TABLE_FONT_14, "Font size 14", CWMenuAction::Command, {}},
      {RESULTS_TABLE_FONT_16, "Font size 16", CWMenuAction::Command, {}},
      {RESULTS_TABLE_FONT_20, "Font size 20", CWMenuAction::Command, {}},
      {RESULTS_TABLE_FONT_24, "Font size 24", CWMenuAction::Command, {}},
  };
}

std::vector<int> CWResultsTableWndw::CheckedCommands() const {
  std::vector<int> checked;
  for (std::size_t i = 0; i < kResultsTableFontSizes.size(); ++i) {
    // Size 20 is at index 2, which gives 37104 + 2 = 37106, RESULTS_TABLE_FONT_20.
    if (kResultsTableFontSizes[i] == fontSize_) checked.push_back(RESULTS_TABLE_FONT_14 + static_cast<int>(i));
  }
  return checked;
}

void CWResultsTableWndw::OnCommand(int id) {
  // The four ids are consecutive, so the difference is 0 to 3 and stays inside the array.
  if (id >= RESULTS_TABLE_FONT_14 && id <= RESULTS_TABLE_FONT_24) {
    SetFontSize(kResultsTableFontSizes[static_cast<std::size_t>(id - RESULTS_TABLE_FONT_14)]);
  }
}

void CWResultsTableWndw::SetFontSize(int fontSize) {
  if (fontSize == fontSize_) return;
  fontSize_ = fontSize;
  PublishMenu();
  Redraw();
}

void CWResultsTableWndw::SaveWindowValues(CJAppSettings& settings) {
  SaveSettingsValue(settings, Key("Font size"), fontSize_);
}

void CWResultsTableWndw::RecallWindowValues(CJAppSettings& settings) {
  int fontSize = 0;
  if (!RecallSettingsValue(settings, Key("Font size"), fontSize)) return;
  // TabStops is defined for the listed sizes alone, so the value is checked before it can reach
  // the drawing.
  if (std::find(kResultsTableFontSizes.begin(), kResultsTableFontSizes.end(), fontSize) != kResultsTableFontSizes.end()) {
    SetFontSize(fontSize);
  }
}
