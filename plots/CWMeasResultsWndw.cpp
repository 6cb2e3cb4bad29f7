#include "plots/CWMeasResultsWndw.h"

#include <QImage>

#include <array>

#include "plots/CWDrawSurface.h"
#include "plots/CWPainterSurface.h"
#include "plots/CWQtColor.h"

namespace {

constexpr std::array<int, 4> kFontSizes{14, 16, 20, 24};
constexpr int kRowX = 5;
constexpr int kTabOriginX = 1;
constexpr CWColorRef kTextColor = MakeColorRef(0, 0, 0);

}  // namespace

std::vector<std::string> CWMeasResultsWndw::Rows() const {
  return CWMeasResultsTable::Rows(displayKind_, current_, memory_, memoryOn_);
}

void CWMeasResultsWndw::DrawRows(CWDrawSurface& surface) const {
  const CWMeasResultsLayout layout = CWMeasResultsTable::Layout(fontSize_);
  const CWFont font{CWFontFamily::Sans, layout.fontPx, false, false};
  int y = 0;
  for (const std::string& row : Rows()) {
    surface.DrawTabbedText(CWPoint{kRowX, y}, row, font, CWVAlign::Top, layout.tabStops, kTabOriginX, kTextColor);
    y += layout.rowHeight;
  }
}

void CWMeasResultsWndw::Paint(CWDrawSurface& surface, const CJRect& client, bool) {
  surface.FillRect(client, kWindowBackgroundColor);
  DrawRows(surface);
}

std::string CWMeasResultsWndw::FormatText() const { return CWMeasResultsTable::Text(Rows()); }

QImage CWMeasResultsWndw::RenderExportImage() {
  // The saved image has the window's outer size, caption and border included, on white.
  const CJRect& outer = GetWindowRect();
  QImage image(std::max(outer.Width(), 1), std::max(outer.Height(), 1), QImage::Format_RGB32);
  image.fill(ToQColor(kWindowBackgroundColor));
  CWPainterSurface surface(image);
  DrawRows(surface);
  return image;
}

std::vector<CWMenuItem> CWMeasResultsWndw::PopupMenu() const {
  return {
      {MEAS_RESULTS_COPY_IMAGE, "Copy Image", CWMenuAction::CopyImage, {}},
      {MEAS_RESULTS_SAVE_IMAGE, "Save Image...", CWMenuAction::SaveImage, "Meas results.png"},
      {MEAS_RESULTS_COPY_TEXT, "Copy Text", CWMenuAction::CopyText, {}},
      {0, {}, CWMenuAction::Separator, {}},
      {MEAS_RESULTS_FONT_14, "Font size 14", CWMenuAction::Command, {}},
      {MEAS_RESULTS_FONT_16, "Font size 16", CWMenuAction::Command, {}},
      {MEAS_RESULTS_FONT_20, "Font size 20", CWMenuAction::Command, {}},
      {MEAS_RESULTS_FONT_24, "Font size 24", CWMenuAction::Command, {}},
      {0, {}, CWMenuAction::Separator, {}},
      {MEAS_RESULTS_SAVE_TO_MEMORY, "Save to Memory", CWMenuAction::Command, {}},
      {MEAS_RESULTS_MEMORY_ON, "Memory On", CWMenuAction::Command, {}},
  };
}

std::vector<int> CWMeasResultsWndw::CheckedCommands() const {
  std::vector<int> checked;
  for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
    if (kFontSizes[i] == fontSize_) checked.push_back(MEAS_RESULTS_FONT_14 + static_cast<int>(i));
  }
  if (memoryOn_) checked.push_back(MEAS_RESULTS_MEMORY_ON);
  return checked;
}

void CWMeasResultsWndw::OnCommand(int id) {
  switch (id) {
    case MEAS_RESULTS_FONT_14:
    case MEAS_RESULTS_FONT_16:
    case MEAS_RESULTS_FONT_20:
    case MEAS_RESULTS_FONT_24:
      SetFontSize(kFontSizes[static_cast<std::size_t>(id - MEAS_RESULTS_FONT_14)]);
      break;
    case MEAS_RESULTS_SAVE_TO_MEMORY:
      memory_ = current_;
      memoryOn_ = true;
      Redraw();
      break;
    case MEAS_RESULTS_MEMORY_ON:
      memoryOn_ = !memoryOn_;
      Redraw();
      break;
    default:
      break;
  }
}

void CWMeasResultsWndw::SetFontSize(int fontSize) {
  if (fontSize == fontSize_) return;
  fontSize_ = fontSize;
  PublishMenu();
  Redraw();
}
