/*
 * Keeps the input block, layout, colour scheme and mouse state, while the derived window supplies
 * the computation and the drawing. SetInputData only stores the block; the result changes when
 * Recompute runs, through TryRecompute or RecomputeAndShow. A press inside the image starts a
 * read-out or a drag according to ToolMode, moves update or drop it, and the release ends it.
 * PublishToolState hands the resulting state out together with the menu. Screen, export and print
 * all draw through DrawAll.
 */
#include "plots/CWSpectrumImageWndw.h"

#include <QPicture>

#include <algorithm>
#include <utility>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/ReportError.h"
#include "plots/CWColors.h"
#include "plots/CWPlot2DToolWndw.h"
#include "plots/SpectrumImageLabels.h"

// The kind is held by reference, so the caller's object must outlive the window.
CWSpectrumImageWndw::CWSpectrumImageWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort,
                                         const CWSpectrumImageKind& kind)
    : CWWindowCore(entry, viewPort), kind_(kind) {}

void CWSpectrumImageWndw::SetInputData(CJSnapshot<CJCArrayTD> block) {
  try {
    // The check comes before the move, so a rejected call leaves the earlier block in place.
    if (!block) throw CJError(QERR_NULL_INPUT);
    block_ = std::move(block);
  }
  CJ_RETHROW_WITH(HandlerName("SetInputData"))
}

void CWSpectrumImageWndw::SetImageLayout(const CJRect& image, const CJRect& freqLabels) {
  imageRect_ = image;
  freqLabelRect_ = freqLabels;
}

// Only a CJError is caught; another exception passes to the caller, and RecomputeAndShow then does
// not reach its Redraw.
void CWSpectrumImageWndw::TryRecompute(const std::string& handler) {
  try {
    Recompute();
  } catch (CJError& error) {
    ReportErrorWith(error, handler);
  }
}

void CWSpectrumImageWndw::RecomputeAndShow(const std::string& handler) {
  TryRecompute(handler);
  Redraw();
}

std::string CWSpectrumImageWndw::HandlerName(const char* handler) const {
  return std::string(kind_.className) + "::" + handler;
}

void CWSpectrumImageWndw::ShowToolbar(bool show) {
  if (show == IsToolbarVisible()) return;
  // The base class goes first because ToolView reads IsToolbarVisible when the state is published.
  CWWindowCore::ShowToolbar(show);
  PublishToolState();
}

// ---- Drawing ------------------------------------------------------------------------------------------

int CWSpectrumImageWndw::BackgroundColor() const { return screenColors_ ? COLOR_BLACK : COLOR_WHITE; }

int CWSpectrumImageWndw::TextColor() const { return screenColors_ ? COLOR_LIGHT_GREY : COLOR_BLACK; }

void CWSpectrumImageWndw::Paint(CWDrawSurface& surface, const CJRect& client, bool printing) {
  // The printer gets the paper colours; the screen's come back afterwards.
  const bool screenColors = screenColors_;
  // The member itself is switched because BackgroundColor and TextColor read it and take no
  // argument.
  if (printing) screenColors_ = false;
  surface.FillRect(client, CWColors::GetRGBColor(BackgroundColor()));
  DrawAll(surface);
  screenColors_ = screenColors;
  if (!printing) PublishToolState();
}

int CWSpectrumImageWndw::GetExportWidth() const { return freqLabelRect_.right + 1; }

int CWSpectrumImageWndw::GetExportHeight() const {
  // With label bottom 500 and RBW text bottom 520 the height is 521.
  return std::max(freqLabelRect_.bottom, kind_.rbwTextRect.bottom) + 1;
}

QImage CWSpectrumImageWndw::RenderExportImage() {
  // The export keeps the scheme in force, whereas RecordPrintPicture goes through Paint with
  // printing set and so gets the paper colours.
  return RenderSpectrumImageExport(GetExportWidth(), GetExportHeight(), CWColors::GetRGBColor(BackgroundColor()),
                                   [this](CWDrawSurface& surface) { DrawAll(surface); });
}

QPicture CWSpectrumImageWndw::RecordPrintPicture() {
  return RecordSpectrumImagePicture(GetExportWidth(), GetExportHeight(),
                                    [this](CWDrawSurface& surface, const CJRect& page) { Paint(surface, page, true); });
}

// ---- Menu and toolbar ---------------------------------------------------------------------------------

std::vector<int> CWSpectrumImageWndw::CheckedCommands() const {
  std::vector<int> checked;
  if (gridOn_) checked.push_back(kind_.gridOnCommand);
  // One of the two schemes is always checked; the grid is a separate toggle.
  checked.push_back(screenColors_ ? kind_.screenSchemeCommand : kind_.paperSchemeCommand);
  return checked;
}

void CWSpectrumImageWndw::OnCommand(int id) {
  if (id == kind_.gridOnCommand || id == kind_.screenSchemeCommand || id == kind_.paperSchemeCommand) {
    if (id == kind_.gridOnCommand) {
      gridOn_ = !gridOn_;
    } else {
      screenColors_ = id == kind_.screenSchemeCommand;
    }
    Redraw();
  } else if (id == kind_.showHideToolbarCommand) {
    ShowToolbar(!IsToolbarVisible());
  } else if (id == kind_.copyImageCommand) {
    CopyImage();
  } else {
    OnWindowCommand(id);
  }
}

std::vector<CWToolButton> CWSpectrumImageWndw::MakeToolbar(std::span<const CWSpectrumImageButton> table,
                                                           int checkedId) {
  std::vector<CWToolButton> buttons;
  for (const CWSpectrumImageButton& button : table) {
    // A separator is neither enabled nor checked, even when checkedId is 0.
    buttons.push_back({button.id, button.tooltip, button.id != 0, button.id != 0 && button.id == checkedId});
  }
  return buttons;
}

CWPlotToolView CWSpectrumImageWndw::ToolView() const {
  CWPlotToolView view;
  view.toolbarVisible = IsToolbarVisible();
  view.buttons = ToolbarButtons();
  view.toolMode = ToolMode();
  view.plotArea = imageRect_;
  // dragBand_ keeps its last rectangle after a drag, so it is passed on only while one runs.
  if (dragMode_) view.dragBand = dragBand_;
  view.readout = readout_;
  view.readoutBox = readoutBox_;
  return view;
}

void CWSpectrumImageWndw::PublishToolState() {
  PublishMenu();
  PublishTool(ToolView());
}

// ---- Mouse --------------------------------------------------------------------------------------------

void CWSpectrumImageWndw::OnMouseDown(CWPoint point) {
  // A press ignored here leaves dragMode_ empty, so the moves and the release that follow start no
  // zoom.
  if (!HasToolResult() || !CWPlotToolView::Contains(imageRect_, point)) return;
  const PLOT_TOOL_MODE mode = ToolMode();
  if (mode == PLOT_TOOL_LOCATION) {
    CWPlot2DValueReadout readout = ReadoutAt(point);
    const CJRect& box = CWPlot2DValueReadout::kInitialRect;
    const CWPoint at = readout.ShowAtPoint(point.x, point.y, box.Width(), box.Height(), GetImageHeight());
    readout_ = readout;
    // ShowAtPoint gives the top left corner: (100, 50) with a box of 120 by 40 makes (100, 50,
    // 220, 90).
    readoutBox_ = CJRect{at.x, at.y, at.x + box.Width(), at.y + box.Height()};
  } else {
    dragMode_ = mode;
    dragStart_ = dragLast_ = point;
    // One pixel at the click, until the mouse leaves it.
    dragBand_ = CJRect{point.x, point.y, point.x + 1, point.y + 1};
  }
  PublishToolState();
}

void CWSpectrumImageWndw::OnMouseMove(CWPoint point) {
  const bool inside = CWPlotToolView::Contains(imageRect_, point);
  // Leaving the image drops the read-out for good; coming back does not restore it without a new
  // press.
  if (readout_ && !inside) {
    readout_.reset();
    PublishToolState();
    return;
  }
  // Outside the image a drag is held, not ended: the band and dragLast_ keep their last values
  // from inside.
  if (!dragMode_ || !inside) return;
  dragLast_ = point;
  const CJRect band = CWPlot2DToolWndw::DragBand(dragBand_, dragStart_, point, *dragMode_);
  // An unchanged band needs no publishing, but dragLast_ has already moved to the new point.
  if (band == dragBand_) return;
  dragBand_ = band;
  PublishToolState();
}

void CWSpectrumImageWndw::OnMouseUp(CWPoint point) {
  const bool hadReadout = readout_.has_value();
  readout_.reset();
  if (!dragMode_) {
    if (hadReadout) PublishToolState();
    return;
  }
  // After a release outside, dragLast_ is still the last point inside, while OnZoomReleased gets
  // the real release point.
  if (CWPlotToolView::Contains(imageRect_, point)) dragLast_ = point;
  const PLOT_TOOL_MODE mode = *dragMode_;
  // Cleared before the call, so that a state published from OnZoomReleased has no band. Nothing is
  // published here on this path, so the override has to do it.
  dragMode_.reset();
  OnZoomReleased(mode, point);
}
