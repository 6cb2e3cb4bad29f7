#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "core/CJAxesLimits.h"
#include "core/CJRect.h"
#include "plots/CWPlot2D.h"
#include "plots/CWPlot2DValueReadout.h"
#include "plots/CWPlotKey.h"
#include "plots/CWPlotToolTarget.h"
#include "plots/CWPlotToolView.h"
#include "plots/CWWindowCore.h"

// Popup menu and toolbar commands of every x-y plot window.
enum CWPlotCommand : int {
  PLOT_CMD_COPY_IMAGE = 36100,
  PLOT_CMD_SAVE_IMAGE = 36101,
  PLOT_CMD_PRINT_IMAGE = 36102,
  PLOT_CMD_SAVE_FORMATTED_DATA = 36103,
  PLOT_CMD_SCREEN_SCHEME = 36104,
  PLOT_CMD_PAPER_SCHEME = 36105,
  PLOT_CMD_SHOW_HIDE_TOOLBAR = 36106,
  PLOT_CMD_LINES_ON = 36107,
  PLOT_CMD_SYMBOLS_ON = 36108,
  PLOT_CMD_SAVE_TO_MEMORY_1 = 36109,
  PLOT_CMD_MEMORY_1_ON = 36110,
  PLOT_CMD_SAVE_TO_MEMORY_2 = 36111,
  PLOT_CMD_MEMORY_2_ON = 36112,
  PLOT_CMD_LOCATION_TOOL = 40034,
  PLOT_CMD_VERT_ZOOM_TOOL = 40035,
  PLOT_CMD_HORZ_ZOOM_TOOL = 40036,
  PLOT_CMD_BOTH_ZOOM_TOOL = 40037,
  PLOT_CMD_LOCK_VERT_AXIS = 40038,
  PLOT_CMD_LOCK_HORZ_AXIS = 40039,
  PLOT_CMD_AXES_LIMITS = 40041,
  PLOT_CMD_MARKER_ON_OFF = 40047,
  PLOT_CMD_PLACE_MARKER = 40048,
};

// Keys that a plot window may answer to.
// The core of every x-y plot window: the plot engine with the mouse tools (location read-out, three
// zoom tools, marker placement), axis locks and limits, two memory traces, two colour schemes, the
// marker read-out painted over the plot, and the window's image for copy, save and print.
//
// Mouse events come in image coordinates (the toolbar is the widget's and lies outside the image).
// The zoom band and the read-out box are overlays the widget draws over the frame: a drag never
// redraws the plot. The toolbar's buttons, their checks and the overlays go to the widget as a
// CWPlotToolView after every drawing, command and mouse event. Used on the window's thread only.
//
// A derived window adds its own popup-menu items by appending to PopupMenu, serves them in its
// OnCommand (handing the others to this class's) and reports their checks in CheckedCommands; an item
// that needs a dialog first gets its flow in the window's widget (CWWindowWidget::SetCommandFlow).
class CWPlot2DToolWndw : public CWWindowCore, public CWPlot2D, public CWPlotToolTarget {
 public:
  CWPlot2DToolWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort);
  ~CWPlot2DToolWndw() override;

  // ---- Mouse ------------------------------------------------------------------------------------------
  void OnMouseDown(CWPoint point) override;
  void OnMouseMove(CWPoint point) override;
  void OnMouseUp(CWPoint point) override;
  [[nodiscard]] CWPlotCursor CursorAt(CWPoint point) const;
  // The rubber band of the running zoom drag (drawn inverted); none while no drag runs.
  [[nodiscard]] std::optional<CJRect> GetDragBand() const;

  // ---- Commands ---------------------------------------------------------------------------------------
  // Runs a command of the popup menu or toolbar that needs nothing from the user; false for one this
  // window does not serve (the widget then shows it disabled).
  virtual bool HandleCommand(int command);
  void OnCommand(int command) override;
  [[nodiscard]] bool IsCommandServed(int command) const;
  // A key pressed over the window: true when the window took it; no window takes keys here.
  virtual bool OnKeyDown(CWPlotKey /*key*/) { return false; }
  // Whether the menu item or toolbar button shows checked.
  [[nodiscard]] bool IsCommandChecked(int command) const;
  [[nodiscard]] PLOT_TOOL_MODE GetToolMode() const { return toolMode_; }
  [[nodiscard]] PLOT_TOOLBAR_KIND GetToolbarKind() const { return GetEntry().toolbarKind; }
  // "Axes Limits...": what the dialog shows, and its answer on OK. The y axis goes by maximum and
  // minimum for kinds 0 and 2, by maximum and step for kinds 1 and 3; kinds 2 and 3 keep x as it is.
  [[nodiscard]] CJAxesLimits GetAxesLimits();
  virtual void SetAxesLimits(const CJAxesLimits& limits);
  // "Save Formatted Data...": a failure is reported and changes nothing.
  void SaveFormattedData(const std::filesystem::path& fileName);
  // The toolbar and overlays as the widget shows them now.
  [[nodiscard]] CWPlotToolView ToolView() const;

  // The close box hides the window unless it must stay visible.
  void OnCloseBox() override;
  // Frees the datasets (memory traces stay) and draws the empty plot.
  void ClearDatasets();
  // Copies dataset 1 into memory trace 1 or 2, shows it and redraws.
  virtual void SaveToMemory1();
  virtual void SaveToMemory2();

  // The marker and its read-out over the plot, while the marker is on.
  void PaintMarker(CWDrawSurface& surface) override;
  // The marker read-out's two lines for the plot's axis types.
  [[nodiscard]] std::array<std::string, 2> MarkerLines() const;
  // The band of a zoom drag from start to point in the given mode, given the band drawn before.
  [[nodiscard]] static CJRect DragBand(const CJRect& previous, CWPoint start, CWPoint point, PLOT_TOOL_MODE mode);

  // The window may not be hidden (set by the spectrum controller).
  bool keepVisible = false;
  bool markerOn = false;
  bool markerComplex = false;  // the marker's y shows as a complex number
  double markerX = 0.0;        // data units
  double markerY = 0.0;
  float markerReal = 0.0F;
  float markerImag = 0.0F;

 protected:
  void Paint(CWDrawSurface& surface, const CJRect& client, bool printing) override;
  // 36100 to 36112 with their separators; derived windows append theirs.
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  [[nodiscard]] std::vector<int> CheckedCommands() const override;
  // Hands the popup menu's checks and the tool view to the widget.
  void PublishToolState();
  void ShowToolbar(bool show) override;
  void SetVisible(bool show) override;
  [[nodiscard]] bool StaysVisible() const override { return keepVisible; }
  // The checks of "Lines On" and "Symbols On" from dataset 1's flags, after a window set them.
  void SyncMenuChecks();
  // Settings the window forces on every drawing; none here.
  virtual void PrepareDrawing() {}
  // Moves the marker onto the window's data; nothing here.
  virtual void SnapMarkerToData() {}
  // Whether the window serves the marker buttons; not here.
  [[nodiscard]] virtual bool HasMarker() const { return false; }

 private:
  void ApplyScreenScheme();
  void ApplyPaperScheme();
  void ZoomTo(CWDataPoint start, CWDataPoint end);
  [[nodiscard]] bool InPlotArea(CWPoint point) const;
  [[nodiscard]] bool IsZoomMode() const;
  [[nodiscard]] bool IsDragging() const { return draggingVert_ || draggingHorz_ || draggingBoth_; }

  bool screenScheme_ = true;
  bool paperScheme_ = false;
  bool draggingBoth_ = false;
  bool draggingHorz_ = false;
  bool draggingVert_ = false;
  // A zoom changes the axes only after the pointer moved inside the plot area during the drag.
  bool dragMoved_ = false;
  PLOT_TOOL_MODE toolMode_ = PLOT_TOOL_LOCATION;
  CWPoint dragStart_;
  CWPoint dragCurrent_;
  CJRect dragBand_;
  CJRect readoutBox_;
  bool linesChecked_ = false;
  bool symbolsChecked_ = false;
  CWColorRef textBackground_;
  std::optional<CWPlot2DValueReadout> readout_;
};
