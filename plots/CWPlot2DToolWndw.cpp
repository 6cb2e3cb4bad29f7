/*
 * Turns mouse events and menu or toolbar commands into changes of an x-y plot's state, then has
 * the plot redrawn or the widget's overlays updated. A command goes from OnCommand to
 * HandleCommand, which changes flags, limits or the current tool and redraws where the picture
 * changes; PublishToolState then sends the result out. A mouse press acts by the current tool: it
 * opens a read-out, places the marker or starts a drag that moves grow and the release hands to
 * ZoomTo. The axis limits, autoscale flags and dataset flags are shared with the plot engine, so
 * drawing, dialog and tools all work on the same values. Mouse handling tests points against the
 * plot area left by the last drawing, so a drawing has to come first.
 */
#include "plots/CWPlot2DToolWndw.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/CJError.h"
#include "core/ReportError.h"
#include "core/UnitStrings.h"
#include "plots/CWColors.h"

namespace {

// Indexed by dataset, first entry for dataset 1. The two palettes differ in entries 0 and 3, where
// yellow and blue change places, so the first dataset is yellow on the black background and blue
// on the white one.
constexpr std::array<int, CWPlot2D::kMaxDatasets> kScreenDatasetColors{
    COLOR_YELLOW, COLOR_GREEN, COLOR_RED, COLOR_BLUE, COLOR_BLUE, COLOR_BLUE, COLOR_BLUE, COLOR_BLUE};
constexpr std::array<int, CWPlot2D::kMaxDatasets> kPaperDatasetColors{
    COLOR_BLUE, COLOR_GREEN, COLOR_RED, COLOR_YELLOW, COLOR_BLUE, COLOR_BLUE, COLOR_BLUE, COLOR_BLUE};
// Consolas in the system the window comes from: a fixed-pitch face 14 pixels high.
constexpr CWFont kMarkerFont{CWFontFamily::Mono, 14, false, false};
constexpr int kMarkerTextIndent = 4;
constexpr int kMarkerFirstLineOffset = 2;
// The first line's offset plus the 14-pixel font height: 2 + 14 = 16. A change of the marker
// font's size needs a new value here, or the two lines overlap or drift apart.
constexpr int kMarkerSecondLineOffset = 16;
constexpr int kMarkerDiamondHalf = 5;
// Magnitude zooms wider than this many dB snap to 10-dB divisions.
constexpr double kWideMagnitudeRangedB = 45.0;
// Converts between a per-division step and a whole y range, in both GetAxesLimits and
// SetAxesLimits; the two must use the same count or a limit read and written back would change.
constexpr double kDivisions = 10.0;

// The fixed part of a toolbar slot. Whether it is enabled or checked depends on the window and is
// worked out afresh in ToolView.
struct PlotToolbarButton {
  int id;  // 0: separator
  const char* tooltip;
};
constexpr PlotToolbarButton kPlotToolbarSeparator{0, ""};
constexpr PlotToolbarButton kPlotToolbarLocation{PLOT_CMD_LOCATION_TOOL, "Location Tool"};
constexpr PlotToolbarButton kPlotToolbarVertZoom{PLOT_CMD_VERT_ZOOM_TOOL, "Vertical Axis Zoom Tool"};
constexpr PlotToolbarButton kPlotToolbarHorzZoom{PLOT_CMD_HORZ_ZOOM_TOOL, "Horizontal Axis Zoom Tool"};
constexpr PlotToolbarButton kPlotToolbarBothZoom{PLOT_CMD_BOTH_ZOOM_TOOL, "Both Axes Zoom Tool"};
constexpr PlotToolbarButton kPlotToolbarLimits{PLOT_CMD_AXES_LIMITS, "Axes Limits..."};
constexpr PlotToolbarButton kPlotToolbarLockVert{PLOT_CMD_LOCK_VERT_AXIS, "Lock Vertical Axis Scale"};
constexpr PlotToolbarButton kPlotToolbarLockHorz{PLOT_CMD_LOCK_HORZ_AXIS, "Lock Horizontal Axis Scale"};
constexpr PlotToolbarButton kPlotToolbarMarker{PLOT_CMD_MARKER_ON_OFF, "Marker On/Off"};
constexpr PlotToolbarButton kPlotToolbarPlaceMarker{PLOT_CMD_PLACE_MARKER, "Place Marker"};
// Kinds 0 and 1 zoom and lock both axes; kinds 2 and 3 the vertical axis alone.
constexpr std::array<PlotToolbarButton, 11> kBothAxesToolbar{
    kPlotToolbarLocation, kPlotToolbarSeparator, kPlotToolbarVertZoom, kPlotToolbarHorzZoom,
    kPlotToolbarBothZoom, kPlotToolbarLimits,    kPlotToolbarLockVert, kPlotToolbarLockHorz,
    kPlotToolbarSeparator, kPlotToolbarMarker,   kPlotToolbarPlaceMarker};
constexpr std::array<PlotToolbarButton, 8> kVerticalAxisToolbar{
    kPlotToolbarLocation, kPlotToolbarSeparator, kPlotToolbarVertZoom, kPlotToolbarLimits,
    kPlotToolbarLockVert, kPlotToolbarSeparator, kPlotToolbarMarker,   kPlotToolbarPlaceMarker};
// The popup-menu items that show a check mark.
constexpr std::array<int, 6> kCheckedPlotMenuItems{PLOT_CMD_SCREEN_SCHEME, PLOT_CMD_PAPER_SCHEME,
                                                   PLOT_CMD_LINES_ON,      PLOT_CMD_SYMBOLS_ON,
                                                   PLOT_CMD_MEMORY_1_ON,   PLOT_CMD_MEMORY_2_ON};

// Text longer than 63 characters is cut off, since the buffer holds 64 with the terminating zero.
// The arguments reach snprintf unchecked, so their types must match the format: a float is
// promoted to double, but an int for "%.2lf" is undefined behaviour.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), format, args...);
  return text.data();
}

// One extent of the band: from the smaller to one past the larger coordinate for a zoomed axis, a
// 3-pixel strip at the start for the other; the previous extent when the point has not left the start.
std::pair<int, int> BandExtent(std::pair<int, int> previous, int start, int point, bool zoomed) {
  // With start 100, a zoomed axis gives {90, 101} for point 90 and {100, 111} for point 110, so
  // both end pixels are inside the half-open extent. An axis that is not zoomed gives the strip
  // {98, 101} or {100, 103}, on the side the pointer went to.
  if (point == start) return previous;
  if (zoomed) return {std::min(start, point), std::max(start, point) + 1};
  return point < start ? std::pair{start - 2, start + 1} : std::pair{start, start + 3};
}

}  // namespace

// The scheme is applied here so that the colours, the scheme flags and the marker's text
// background agree before the first drawing.
CWPlot2DToolWndw::CWPlot2DToolWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWWindowCore(entry, viewPort) {
  ApplyScreenScheme();
  SyncMenuChecks();
}

// The menu shows these copies, not the flags themselves. Code that writes lineOn or symbolOn
// directly has to call this afterwards, or the check marks go stale; HandleCommand updates the
// copies itself.
void CWPlot2DToolWndw::SyncMenuChecks() {
  linesChecked_ = lineOn[0];
  symbolsChecked_ = symbolOn[0];
}

CWPlot2DToolWndw::~CWPlot2DToolWndw() = default;

// ---- Drawing ------------------------------------------------------------------------------------------

void CWPlot2DToolWndw::Paint(CWDrawSurface& surface, const CJRect& client, bool printing) {
  // Runs before DrawAll so that settings a derived window forces are in place for this very
  // drawing, on screen and in print alike.
  PrepareDrawing();
  drawRect = client;
  DrawAll(surface, printing);
  // The plot area and the menu's checks follow what was drawn.
  if (!printing) PublishToolState();
}

void CWPlot2DToolWndw::PaintMarker(CWDrawSurface& surface) {
  // With the marker off nothing is painted, neither the diamond nor the text.
  if (!markerOn) return;
  const int textX = plotArea.left + kMarkerTextIndent;
  CWPoint at;
  const CWPen pen{CWColors::GetRGBColor(COLOR_RED), 2};
  // When the marker's value gives no pixel, the diamond alone is left out; the two text lines are
  // still painted, because their place depends on the plot area and not on the marker.
  if (ValueToPixel(markerX, markerY, at)) {
    const int d = kMarkerDiamondHalf;
    // Five points for four corners: the last repeats the first to close the outline. For a marker
    // at (50, 40) they are (45, 40), (50, 35), (55, 40), (50, 45) and (45, 40).
    const std::array<CWPoint, 5> diamond{CWPoint{at.x - d, at.y}, CWPoint{at.x, at.y - d}, CWPoint{at.x + d, at.y},
                                         CWPoint{at.x, at.y + d}, CWPoint{at.x - d, at.y}};
    surface.DrawPolyline(diamond, pen);
  }
  const std::array<std::string, 2> lines = MarkerLines();
  const std::array<int, 2> offsets{kMarkerFirstLineOffset, kMarkerSecondLineOffset};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CWPoint origin{textX, plotArea.top + offsets[i]};
    // Opaque text: the scheme's background behind it keeps it readable over the data.
    const CWTextExtent extent = surface.MeasureText(lines[i], kMarkerFont);
    // The fill must come before the text, which it would otherwise cover. The box has the measured
    // size of this one line, so the plot stays visible to the right of a short line.
    surface.FillRect(CJRect{origin.x, origin.y, origin.x + extent.width, origin.y + extent.height}, textBackground_);
    surface.DrawText(origin, lines[i], kMarkerFont, CWTextAlign{}, pen.color);
  }
}

// Each axis type picks its own unit text, and types without a case fall back to an SI prefix. The
// x and y switches are separate because the two axes accept different types.
std::array<std::string, 2> CWPlot2DToolWndw::MarkerLines() const {
  std::string xText;
  switch (xAxisType) {
    case AXIS_TYPE::Time: xText = MakeTimeUnitsString(markerX); break;
    case AXIS_TYPE::Frequency: xText = MakeFreqUnitsStringForResolution(markerX, 1.0); break;
    case AXIS_TYPE::PowerAboveAverage: xText = Format("%.2lf dB", markerX); break;
    default: xText = MakeSIPrefixString(markerX); break;
  }
  std::string yText;
  switch (yAxisType) {
    case AXIS_TYPE::Time:
    case AXIS_TYPE::GroupDelay: yText = MakeTimeUnitsString(markerY); break;
    case AXIS_TYPE::MagnitudedB: yText = Format("%.2lf dB", markerY); break;
    case AXIS_TYPE::MagnitudedBm: yText = Format("%.2lf dBm", markerY); break;
    case AXIS_TYPE::Phase: yText = Format("%.2lf Deg", markerY); break;
    case AXIS_TYPE::EVMPercent: yText = Format("%.2lf %%", markerY); break;
    // Two decimals would show small percentages as 0.00, so values below 1 switch to scientific
    // form: 0.004 becomes "4.00e-03 %", while 12.5 becomes "12.50 %".
    case AXIS_TYPE::PercentTime: yText = Format(markerY < 1.0 ? "%.2le %%" : "%.2lf %%", markerY); break;
    case AXIS_TYPE::Amplitude:
      // In complex form the text comes from markerReal and markerImag, and markerY is not shown;
      // whoever sets markerComplex has to keep those two fields current.
      yText = markerComplex ? Format("(%.3e, j%.3e)", static_cast<double>(markerReal), static_cast<double>(markerImag))
                            : MakeSIPrefixString(markerY);
      break;
    default: yText = MakeSIPrefixString(markerY); break;
  }
  return {xText, yText};
}

void CWPlot2DToolWndw::ClearDatasets() {
  // The base class must be named here: an unqualified call would find this method again and
  // recurse without end.
  CWPlot2D::ClearDatasets();
  Redraw();
}

void CWPlot2DToolWndw::SaveToMemory1() {
  // Datasets and memory traces are numbered from 1 in this call, while memoryOn is indexed from 0,
  // so memory 1 is memoryOn[0].
  SaveDatasetToMemory(1, 1);
  memoryOn[0] = true;
  Redraw();
}

void CWPlot2DToolWndw::SaveToMemory2() {
  SaveDatasetToMemory(1, 2);
  memoryOn[1] = true;
  Redraw();
}

void CWPlot2DToolWndw::SaveFormattedData(const std::filesystem::path& fileName) {
  // Only a CJError is turned into a report here; an exception of another type passes on to the
  // caller.
  try {
    SaveDataToFile(fileName);
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlot2DToolWndw::OnSaveFormattedData");
  }
}

// ---- Visibility and toolbar ------------------------------------------------------------------------

void CWPlot2DToolWndw::SetVisible(bool show) { Show(show || keepVisible); }

void CWPlot2DToolWndw::OnCloseBox() {
  if (!keepVisible) Show(false);
}

void CWPlot2DToolWndw::ShowToolbar(bool show) {
  // Asking for the state the toolbar already has costs no redraw.
  if (show == IsToolbarVisible()) return;
  CWWindowCore::ShowToolbar(show);
  Redraw();
}

// ---- Schemes ------------------------------------------------------------------------------------------

void CWPlot2DToolWndw::ApplyScreenScheme() {
  // Both schemes set the same five things: plot colours, dataset colours, two flags and the text
  // background. The flags must stay opposite, since each drives its own menu check. Dataset
  // colours set individually before are overwritten.
  SetColors(COLOR_LIGHT_GREY, COLOR_WHITE, COLOR_BLACK);
  datasetColor = kScreenDatasetColors;
  screenScheme_ = true;
  paperScheme_ = false;
  textBackground_ = CWColors::GetRGBColor(COLOR_BLACK);
}

void CWPlot2DToolWndw::ApplyPaperScheme() {
  SetColors(COLOR_BLACK, COLOR_BLACK, COLOR_WHITE);
  datasetColor = kPaperDatasetColors;
  paperScheme_ = true;
  screenScheme_ = false;
  textBackground_ = CWColors::GetRGBColor(COLOR_WHITE);
}

// ---- Commands -----------------------------------------------------------------------------------------

bool CWPlot2DToolWndw::IsCommandServed(int command) const {
  // True for the two toolbar kinds that work on both axes; for the others the horizontal zoom, the
  // both-axes zoom and the horizontal lock are refused.
  const bool allKinds = GetToolbarKind() <= PLOT_TOOLBAR_XY_PER_DIV;
  switch (command) {
    case PLOT_CMD_HORZ_ZOOM_TOOL:
    case PLOT_CMD_BOTH_ZOOM_TOOL:
    case PLOT_CMD_LOCK_HORZ_AXIS: return allKinds;
    case PLOT_CMD_MARKER_ON_OFF:
    case PLOT_CMD_PLACE_MARKER: return HasMarker();
    // The menu commands form one unbroken range of ids, so a new id inserted between its ends
    // counts as served without any change here. The four toolbar commands are listed singly
    // because their ids have gaps.
    default: return (command >= PLOT_CMD_COPY_IMAGE && command <= PLOT_CMD_MEMORY_2_ON) ||
                    command == PLOT_CMD_LOCATION_TOOL || command == PLOT_CMD_VERT_ZOOM_TOOL ||
                    command == PLOT_CMD_LOCK_VERT_AXIS || command == PLOT_CMD_AXES_LIMITS;
  }
}

bool CWPlot2DToolWndw::IsCommandChecked(int command) const {
  switch (command) {
    case PLOT_CMD_SCREEN_SCHEME: return screenScheme_;
    case PLOT_CMD_PAPER_SCHEME: return paperScheme_;
    case PLOT_CMD_LINES_ON: return linesChecked_;
    case PLOT_CMD_SYMBOLS_ON: return symbolsChecked_;
    case PLOT_CMD_MEMORY_1_ON: return memoryOn[0];
    case PLOT_CMD_MEMORY_2_ON: return memoryOn[1];
    case PLOT_CMD_LOCATION_TOOL: return toolMode_ == PLOT_TOOL_LOCATION;
    case PLOT_CMD_VERT_ZOOM_TOOL: return toolMode_ == PLOT_TOOL_VERT_ZOOM;
    case PLOT_CMD_HORZ_ZOOM_TOOL: return toolMode_ == PLOT_TOOL_HORZ_ZOOM;
    case PLOT_CMD_BOTH_ZOOM_TOOL: return toolMode_ == PLOT_TOOL_BOTH_ZOOM;
    // A lock is the absence of autoscaling, with no flag of its own. A zoom, which turns
    // autoscaling off, therefore also makes the lock button show checked.
    case PLOT_CMD_LOCK_VERT_AXIS: return !autoScaleY;
    case PLOT_CMD_LOCK_HORZ_AXIS: return !autoScaleX;
    case PLOT_CMD_MARKER_ON_OFF: return HasMarker() && markerOn;
    case PLOT_CMD_PLACE_MARKER: return toolMode_ == PLOT_TOOL_MARKER;
    default: return false;
  }
}

bool CWPlot2DToolWndw::HandleCommand(int command) {
  // Refusing unserved commands first means the cases below need not test the toolbar kind or
  // HasMarker again. Cases that break share the Redraw at the end; those that return have either
  // redrawn already, as ShowToolbar and the memory saves do, or changed nothing in the picture.
  if (!IsCommandServed(command)) return false;
  switch (command) {
    case PLOT_CMD_COPY_IMAGE: CopyImage(); return true;
    case PLOT_CMD_SCREEN_SCHEME: ApplyScreenScheme(); break;
    case PLOT_CMD_PAPER_SCHEME: ApplyPaperScheme(); break;
    case PLOT_CMD_SHOW_HIDE_TOOLBAR: ShowToolbar(!IsToolbarVisible()); return true;
    case PLOT_CMD_LINES_ON:
      // Every flag is inverted on its own rather than set to one common value, so datasets that
      // differ go on differing: on, off becomes off, on. The menu check follows the first dataset.
      for (bool& on : lineOn) on = !on;
      linesChecked_ = lineOn[0];
      break;
    case PLOT_CMD_SYMBOLS_ON:
      for (bool& on : symbolOn) on = !on;
      symbolsChecked_ = symbolOn[0];
      break;
    case PLOT_CMD_SAVE_TO_MEMORY_1: SaveToMemory1(); return true;
    case PLOT_CMD_SAVE_TO_MEMORY_2: SaveToMemory2(); return true;
    case PLOT_CMD_MEMORY_1_ON: memoryOn[0] = !memoryOn[0]; break;
    case PLOT_CMD_MEMORY_2_ON: memoryOn[1] = !memoryOn[1]; break;
    // Choosing a tool changes no pixel of the plot, so there is no redraw; OnCommand's publishing
    // moves the button's check.
    case PLOT_CMD_LOCATION_TOOL: toolMode_ = PLOT_TOOL_LOCATION; return true;
    case PLOT_CMD_VERT_ZOOM_TOOL: toolMode_ = PLOT_TOOL_VERT_ZOOM; return true;
    case PLOT_CMD_HORZ_ZOOM_TOOL: toolMode_ = PLOT_TOOL_HORZ_ZOOM; return true;
    case PLOT_CMD_BOTH_ZOOM_TOOL: toolMode_ = PLOT_TOOL_BOTH_ZOOM; return true;
    case PLOT_CMD_PLACE_MARKER: toolMode_ = PLOT_TOOL_MARKER; return true;
    case PLOT_CMD_MARKER_ON_OFF:
      markerOn = !markerOn;
      // Called on switching off as well as on. A derived window's override must therefore cope
      // with markerOn being false.
      SnapMarkerToData();
      break;
    // A locked axis keeps its limits, so only unlocking has something new to draw.
    case PLOT_CMD_LOCK_VERT_AXIS:
      autoScaleY = !autoScaleY;
      if (!autoScaleY) return true;
      break;
    case PLOT_CMD_LOCK_HORZ_AXIS:
      autoScaleX = !autoScaleX;
      if (!autoScaleX) return true;
      break;
    default: return true;  // served by the widget with what the user chose
  }
  Redraw();
  return true;
}

void CWPlot2DToolWndw::OnCommand(int command) {
  // The result is dropped and the state published either way, so the widget's checks match this
  // object even after a refused command.
  HandleCommand(command);
  PublishToolState();
}

// Items carry no check marks; CheckedCommands delivers those separately by id, so a checkable item
// must also be listed in kCheckedPlotMenuItems.
std::vector<CWMenuItem> CWPlot2DToolWndw::PopupMenu() const {
  const CWMenuItem separator{0, {}, CWMenuAction::Separator, {}};
  return {
      {PLOT_CMD_COPY_IMAGE, "Copy Image", CWMenuAction::CopyImage, {}},
      {PLOT_CMD_SAVE_IMAGE, "Save Image...", CWMenuAction::SaveImage, "Plot.png"},
      {PLOT_CMD_PRINT_IMAGE, "Print Image...", CWMenuAction::Command, {}},
      separator,
      {PLOT_CMD_SAVE_FORMATTED_DATA, "Save Formatted Data...", CWMenuAction::Command, {}},
      separator,
      {PLOT_CMD_SCREEN_SCHEME, "Screen Color Scheme", CWMenuAction::Command, {}},
      {PLOT_CMD_PAPER_SCHEME, "Paper Color Scheme", CWMenuAction::Command, {}},
      {PLOT_CMD_SHOW_HIDE_TOOLBAR, "Show/Hide Toolbar", CWMenuAction::Command, {}},
      separator,
      {PLOT_CMD_LINES_ON, "Lines On", CWMenuAction::Command, {}},
      {PLOT_CMD_SYMBOLS_ON, "Symbols On", CWMenuAction::Command, {}},
      separator,
      {PLOT_CMD_SAVE_TO_MEMORY_1, "Save to Memory 1", CWMenuAction::Command, {}},
      {PLOT_CMD_MEMORY_1_ON, "Memory 1 On", CWMenuAction::Command, {}},
      {PLOT_CMD_SAVE_TO_MEMORY_2, "Save to Memory 2", CWMenuAction::Command, {}},
      {PLOT_CMD_MEMORY_2_ON, "Memory 2 On", CWMenuAction::Command, {}},
  };
}

std::vector<int> CWPlot2DToolWndw::CheckedCommands() const {
  std::vector<int> checked;
  for (const int command : kCheckedPlotMenuItems) {
    if (IsCommandChecked(command)) checked.push_back(command);
  }
  return checked;
}

CWPlotToolView CWPlot2DToolWndw::ToolView() const {
  CWPlotToolView view;
  view.toolbarVisible = IsToolbarVisible();
  // A generic lambda because the two tables are arrays of different length and hence of different
  // types. The id test keeps separators, whose id is 0, disabled and unchecked without asking the
  // command methods about them.
  const auto addButtons = [&](const auto& buttons) {
    for (const PlotToolbarButton& button : buttons) {
      const bool isButton = button.id != 0;
      view.buttons.push_back({button.id, button.tooltip, isButton && IsCommandServed(button.id),
                              isButton && IsCommandChecked(button.id)});
    }
  };
  if (GetToolbarKind() <= PLOT_TOOLBAR_XY_PER_DIV) {
    addButtons(kBothAxesToolbar);
  } else {
    addButtons(kVerticalAxisToolbar);
  }
  view.toolMode = toolMode_;
  // The view is a copy of the state at this moment, so a later change reaches the widget only with
  // the next publishing.
  view.plotArea = plotArea;
  view.dragBand = GetDragBand();
  view.readout = readout_;
  view.readoutBox = readoutBox_;
  return view;
}

void CWPlot2DToolWndw::PublishToolState() {
  PublishMenu();
  PublishTool(ToolView());
}

// ---- Axes limits ------------------------------------------------------------------------------------

CJAxesLimits CWPlot2DToolWndw::GetAxesLimits() {
  // The unit divisors belong to the limits as they are now.
  ComputeAxes();
  // Limits leave in display units: with an x divisor of 1000, an xMin of 5000 goes out as 5.
  // SetAxesLimits multiplies by the same divisors on the way back.
  const PLOT_TOOLBAR_KIND kind = GetToolbarKind();
  CJAxesLimits limits;
  limits.xMin = xMin / xUnitDivisor;
  limits.xMax = xMax / xUnitDivisor;
  limits.xAuto = autoScaleX;
  limits.xTitle = xAxisTitle.value_or("");
  limits.yMax = yMax / yUnitDivisor;
  // The step goes undivided: the per-division windows plot decibels, whose divisor is 1.
  const bool perDivision = kind == PLOT_TOOLBAR_XY_PER_DIV || kind == PLOT_TOOLBAR_Y_PER_DIV;
  // This one field has two meanings. For yMax 0 and yMin -100 a per-division window gets the step
  // 10; the other kinds get the minimum.
  limits.ySecond = perDivision ? (yMax - yMin) / kDivisions : yMin / yUnitDivisor;
  limits.yAuto = autoScaleY;
  limits.yTitle = yAxisTitle.value_or("");
  limits.yLogarithmic = logY;
  return limits;
}

// Expects values in the units GetAxesLimits handed out, because it scales them with the divisors
// as they stand. ySecond is read by toolbar kind, as a minimum or as a step, just as it was
// filled.
void CWPlot2DToolWndw::SetAxesLimits(const CJAxesLimits& limits) {
  const PLOT_TOOLBAR_KIND kind = GetToolbarKind();
  if (kind == PLOT_TOOLBAR_XY_MIN_MAX || kind == PLOT_TOOLBAR_XY_PER_DIV) {
    autoScaleX = limits.xAuto;
    xMin = limits.xMin * xUnitDivisor;
    xMax = limits.xMax * xUnitDivisor;
  }
  // A step of zero would put yMin on yMax and leave the axis without a range, so it counts as 1.
  const double perDiv = limits.ySecond == 0.0 ? 1.0 : limits.ySecond;
  switch (kind) {
    case PLOT_TOOLBAR_XY_MIN_MAX:
      autoScaleY = limits.yAuto;
      yMin = limits.ySecond * yUnitDivisor;
      yMax = limits.yMax * yUnitDivisor;
      break;
    case PLOT_TOOLBAR_XY_PER_DIV:
      // This kind fixes the y axis whatever yAuto says, unlike the other three.
      autoScaleY = false;
      yMax = limits.yMax * yUnitDivisor;
      // The minimum lies ten steps below the maximum: yMax 10 with step 5 gives 10 - 50 = -40,
      // before scaling by the divisor.
      yMin = (limits.yMax - kDivisions * perDiv) * yUnitDivisor;
      break;
    case PLOT_TOOLBAR_Y_MIN_MAX:
      autoScaleY = limits.yAuto;
      // Under autoscaling the typed limits are ignored and the present ones stay until the plot
      // computes new ones.
      if (!limits.yAuto) {
        yMax = limits.yMax * yUnitDivisor;
        yMin = limits.ySecond * yUnitDivisor;
      }
      break;
    case PLOT_TOOLBAR_Y_PER_DIV:
      autoScaleY = limits.yAuto;
      if (!limits.yAuto) {
        yMax = limits.yMax * yUnitDivisor;
        yMin = (limits.yMax - kDivisions * perDiv) * yUnitDivisor;
      }
      break;
    default: return;
  }
  Redraw();
}

// ---- Mouse --------------------------------------------------------------------------------------------

bool CWPlot2DToolWndw::InPlotArea(CWPoint point) const { return CWPlotToolView::Contains(plotArea, point); }

bool CWPlot2DToolWndw::IsZoomMode() const {
  return toolMode_ == PLOT_TOOL_VERT_ZOOM || toolMode_ == PLOT_TOOL_HORZ_ZOOM || toolMode_ == PLOT_TOOL_BOTH_ZOOM;
}

// A press outside the plot area does nothing in any mode, so a drag has its start inside the area.
void CWPlot2DToolWndw::OnMouseDown(CWPoint point) {
  if (!InPlotArea(point)) return;
  if (toolMode_ == PLOT_TOOL_LOCATION) {
    const CWDataPoint value = PixelToValue(point);
    CWPlot2DValueReadout readout;
    readout.xValue = value.x;
    readout.yValue = value.y;
    readout.xAxisType = xAxisType;
    readout.yAxisType = yAxisType;
    const CJRect& box = CWPlot2DValueReadout::kInitialRect;
    // The read-out keeps the fixed size of kInitialRect and ShowAtPoint supplies only its corner.
    // The corner is in image coordinates, like the mouse point.
    const CWPoint at = readout.ShowAtPoint(point.x, point.y, box.Width(), box.Height(), GetImageHeight());
    readout_ = readout;
    readoutBox_ = CJRect{at.x, at.y, at.x + box.Width(), at.y + box.Height()};
    PublishToolState();
  } else if (IsZoomMode()) {
    // Exactly one of the three flags becomes true, which is what IsDragging tests. dragMoved_ must
    // be reset here, or a plain click after an earlier drag would zoom to an old end point.
    draggingVert_ = toolMode_ == PLOT_TOOL_VERT_ZOOM;
    draggingHorz_ = toolMode_ == PLOT_TOOL_HORZ_ZOOM;
    draggingBoth_ = toolMode_ == PLOT_TOOL_BOTH_ZOOM;
    dragMoved_ = false;
    dragStart_ = point;
    // An empty band at the press point. BandExtent returns it unchanged for a coordinate in which
    // the pointer has not yet left the start.
    dragBand_ = CJRect{point.x, point.y, point.x, point.y};
    PublishToolState();
  } else if (toolMode_ == PLOT_TOOL_MARKER) {
    // Only x is taken from the click. markerY is left to SnapMarkerToData, so a window that serves
    // the marker has to set it there.
    markerX = PixelToValue(point).x;
    markerOn = true;
    SnapMarkerToData();
    Redraw();
  }
}

void CWPlot2DToolWndw::OnMouseMove(CWPoint point) {
  // Moves outside the plot area are dropped, so dragCurrent_ remains the last point inside it, and
  // that is where the zoom ends if the button is released outside.
  if (!IsDragging() || !InPlotArea(point)) return;
  dragCurrent_ = point;
  dragMoved_ = true;
  const CJRect band = DragBand(dragBand_, dragStart_, point, toolMode_);
  // An unchanged band is not sent again, which saves the widget needless updates.
  if (band == dragBand_) return;
  dragBand_ = band;
  PublishToolState();
}

// For start (100, 50) and point (140, 80), the both-axes mode gives x 100 to 141 and y 50 to 81.
// The vertical mode narrows x to the strip 100 to 103, and the horizontal mode narrows y to 50 to
// 53.
CJRect CWPlot2DToolWndw::DragBand(const CJRect& previous, CWPoint start, CWPoint point, PLOT_TOOL_MODE mode) {
  const auto [left, right] =
      BandExtent({previous.left, previous.right}, start.x, point.x, mode != PLOT_TOOL_VERT_ZOOM);
  const auto [top, bottom] =
      BandExtent({previous.top, previous.bottom}, start.y, point.y, mode != PLOT_TOOL_HORZ_ZOOM);
  return CJRect{left, top, right, bottom};
}

std::optional<CJRect> CWPlot2DToolWndw::GetDragBand() const {
  if (!IsDragging()) return std::nullopt;
  return dragBand_;
}

void CWPlot2DToolWndw::OnMouseUp(CWPoint) {
  // Remembered before the reset, because a release without a drag needs publishing only if there
  // was a read-out to take away.
  const bool hadReadout = readout_.has_value();
  readout_.reset();
  if (!IsDragging()) {
    if (hadReadout) PublishToolState();
    return;
  }
  // Cleared before the zoom so that views built from here on carry no band.
  draggingVert_ = draggingHorz_ = draggingBoth_ = false;
  // A click without a move has no range to zoom to; the zoom's drawing takes the band away.
  if (!dragMoved_) {
    PublishToolState();
    return;
  }
  // Both pixels are converted before ZoomTo runs, while the axes still have the limits the user
  // saw during the drag. The end is dragCurrent_, not the release point.
  ZoomTo(PixelToValue(dragStart_), PixelToValue(dragCurrent_));
}

// Works by toolMode_, as the drag flags are already cleared. Smaller and larger values are sorted
// out per axis, so the direction of the drag does not matter.
void CWPlot2DToolWndw::ZoomTo(CWDataPoint start, CWDataPoint end) {
  const bool both = toolMode_ == PLOT_TOOL_BOTH_ZOOM;
  if (toolMode_ == PLOT_TOOL_HORZ_ZOOM || both) {
    double low = std::min(start.x, end.x);
    double high = std::max(start.x, end.x);
    // Time and frequency limits stay exactly as dragged; the other x axes are rounded.
    if (xAxisType != AXIS_TYPE::Time && xAxisType != AXIS_TYPE::Frequency) RoundAxisLimits(low, high, -1.0);
    xMin = low;
    xMax = high;
    autoScaleX = false;
  }
  if (toolMode_ == PLOT_TOOL_VERT_ZOOM || both) {
    double low = std::min(start.y, end.y);
    double high = std::max(start.y, end.y);
    switch (yAxisType) {
      case AXIS_TYPE::MagnitudedB:
      // A drag from -70 to -10 spans 60 dB and passes 10.0; one from -40 to -10 spans 30 dB and
      // passes -1.0, as the other rounded axes do.
      case AXIS_TYPE::MagnitudedBm: RoundAxisLimits(low, high, high - low > kWideMagnitudeRangedB ? 10.0 : -1.0); break;
      case AXIS_TYPE::Phase: RoundPhaseAxisLimits(low, high); break;
      case AXIS_TYPE::PercentTime:
        // A percent-of-time axis is rounded only when both axes are zoomed; a purely vertical zoom
        // keeps the dragged limits.
        if (both) RoundAxisLimits(low, high, -1.0);
        break;
      default: RoundAxisLimits(low, high, -1.0); break;
    }
    yMin = low;
    yMax = high;
    autoScaleY = false;
  }
  Redraw();
}

// Asks a freshly built view, so the cursor follows the same tool mode and plot area that the
// widget is given.
CWPlotCursor CWPlot2DToolWndw::CursorAt(CWPoint point) const { return ToolView().CursorAt(point); }
