#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/CJPlotSpgmValues.h"
#include "core/CJRect.h"
#include "plots/CWPlotSpgm.h"
#include "plots/CWSpectrumImageWndw.h"

// Popup menu and toolbar commands of the spectrogram window.
enum CWPlotSpgmCommand : int {
  SPGM_CMD_COPY_IMAGE = 36101,
  SPGM_CMD_SAVE_IMAGE = 36102,
  SPGM_CMD_PRINT_IMAGE = 36103,
  SPGM_CMD_SETTINGS = 36104,
  SPGM_CMD_GRID_ON = 36105,
  SPGM_CMD_SCREEN_SCHEME = 36106,
  SPGM_CMD_PAPER_SCHEME = 36107,
  SPGM_CMD_SHOW_HIDE_TOOLBAR = 36108,
  SPGM_CMD_TIME_ZOOM_TOOL = 40043,
  SPGM_CMD_FREQ_ZOOM_TOOL = 40044,
  SPGM_CMD_BOTH_ZOOM_TOOL = 40045,
  SPGM_CMD_AUTO_LIMITS = 40046,
  SPGM_CMD_VALUE_TOOL = 40052,
};

// The tools of the spectrogram window's toolbar, as its settings number them.
enum class CWSpgmTool { Value = 1, TimeZoom = 2, FreqZoom = 3, BothZoom = 4 };

// How much of a block the spectrogram analyses: the half window H and the P samples that give the
// wanted number of rows; both 0 when the window would be shorter than 2 samples.
struct CWSpgmInputPoints {
  int halfWindow = 0;
  int inputPoints = 0;
  friend bool operator==(const CWSpgmInputPoints&, const CWSpgmInputPoints&) = default;
};

// The core of the "Input Spectrogram" window: the spectrogram of the last block as a colour image
// (time upwards, earliest at the bottom; absolute frequency across) with its colour scale, axes and
// the RBW and span texts. It decides the image size (one pixel per row and column), the analysed
// samples, the frequency limits and the RBW, and drives the image builder. Mouse points are those of
// the drawing surface, the client area right of the widget's toolbar.
//
// Errors of Compute and SetInputData travel on with their names; those of the user's actions are
// reported and leave the previous image.
class CWPlotSpgmWndw : public CWSpectrumImageWndw {
 public:
  // Layout of the drawing surface.
  static constexpr CJRect kColorBarRect{48, 10, 63, 130};
  static constexpr CJRect kColorTitleRect{3, 10, 63, 130};
  static constexpr CJRect kRBWTextRect{3, 150, 63, 180};
  static constexpr CJRect kSpanTextRect{3, 190, 63, 220};
  static constexpr int kImageLeft = 129;
  static constexpr int kImageTop = 10;
  // Image width = surface width - kImageMarginX, height = surface height - kImageMarginY.
  static constexpr int kImageMarginX = 159;
  static constexpr int kImageMarginY = 50;
  static constexpr int kMinImageSize = 100;
  static constexpr const char* kRBWTooLargeMessage = "RBW too large. Please select a smaller value.";

  CWPlotSpgmWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort);
  ~CWPlotSpgmWndw() override;

  // Fits the image to the surface and computes the spectrogram of the stored block.
  void Compute();
  // N from the RBW and shape, H = N / 2, m = rows - 1, s = round(fs range / m); P = m (s + 1) + 2H + 1
  // when the range exceeds m s / fs, else m s + 2H + 1.
  [[nodiscard]] static CWSpgmInputPoints CalcInputDataPoints(double sampleRateHz, double rbwHz, double timeRangeSec,
                                                             int windowShape, int numTimePoints);
  // Gives the builder height rows and width columns and moves the label areas; nothing unless both
  // are positive.
  void SetImageSize(int height, int width);
  // The whole picture: colour scale, image, axes, RBW and span.
  void DrawAll(CWDrawSurface& surface) override;
  // "Auto Limits": automatic time and frequency from the block's start; a manual RBW stays.
  void DoToolbarAutoLimits();
  // What the settings dialog shows, and its accepted answer; a changed value recomputes.
  [[nodiscard]] CJPlotSpgmValues GetDialogValues() const { return values_; }
  void ApplyDialogValues(const CJPlotSpgmValues& answer);
  // Takes the values as they are, without computing; the next computation checks them.
  void SetValues(const CJPlotSpgmValues& values) { values_ = values; }
  // Blackens the image's pixels and draws the window again; the axes and scale stay.
  void ClearImage();

  // ---- State ------------------------------------------------------------------------------------------
  [[nodiscard]] const CWPlotSpgm& GetBuilder() const { return builder_; }
  [[nodiscard]] double GetStartTime() const { return startTimeSec_; }
  [[nodiscard]] double GetActualRBW() const { return actualRBWHz_; }
  [[nodiscard]] CWSpgmTool GetTool() const { return tool_; }
  // The time and frequency (relative) of the image pixel at a surface point.
  [[nodiscard]] std::pair<double, double> PixelToTimeFreq(CWPoint point) const;

 protected:
  // Compute and draw the image.
  void Recompute() override;
  void OnClientResized() override;
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  [[nodiscard]] std::vector<CWToolButton> ToolbarButtons() const override;
  [[nodiscard]] PLOT_TOOL_MODE ToolMode() const override;
  [[nodiscard]] bool HasToolResult() const override { return builder_.IsComputed(); }
  [[nodiscard]] CWPlot2DValueReadout ReadoutAt(CWPoint point) const override;
  void OnZoomReleased(PLOT_TOOL_MODE mode, CWPoint release) override;
  void OnWindowCommand(int id) override;

 private:
  // Steps 3 to 6 of the computation: the settings that the block and the image call for.
  void FitSettingsToBlock(double sampleRateHz, int numPoints);
  void MakeColorScale();
  void DrawColorScale(CWDrawSurface& surface, CWColorRef text);
  void DrawFreqAxis(CWDrawSurface& surface, CWColorRef text);
  void DrawTimeAxis(CWDrawSurface& surface, CWColorRef text);
  void DrawTexts(CWDrawSurface& surface, CWColorRef text);
  void ZoomTo(PLOT_TOOL_MODE mode, CWPoint start, CWPoint end);

  CJPlotSpgmValues values_;
  double startTimeSec_ = 0.0;
  double actualRBWHz_ = 0.0;
  CWSpgmTool tool_ = CWSpgmTool::Value;
  CJRect timeLabelRect_;
  CWPlotSpgm builder_;
  std::unique_ptr<CWBitmap> colorScale_;
};
