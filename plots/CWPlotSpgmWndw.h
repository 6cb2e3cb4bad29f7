#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CJPlotSpgmValues.h"
#include "core/CJRect.h"
#include "core/CJSnapshot.h"
#include "plots/CWPlot2DValueReadout.h"
#include "plots/CWPlotSpgm.h"
#include "plots/CWPlotToolTarget.h"
#include "plots/CWPlotToolView.h"
#include "plots/CWWindowCore.h"

class CJCArrayTD;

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
class CWPlotSpgmWndw : public CWWindowCore, public CWPlotToolTarget {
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

  // Keeps the block, shared with its sender and never written; times count from its first sample.
  // Code 3 without a block.
  void SetInputData(CJSnapshot<CJCArrayTD> block);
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
  void DrawAll(CWDrawSurface& surface);
  // "Auto Limits": automatic time and frequency from the block's start; a manual RBW stays.
  void DoToolbarAutoLimits();
  // What the settings dialog shows, and its accepted answer; a changed value recomputes.
  [[nodiscard]] CJPlotSpgmValues GetDialogValues() const { return values_; }
  void ApplyDialogValues(const CJPlotSpgmValues& answer);
  // Takes the values as they are, without computing; the next computation checks them.
  void SetValues(const CJPlotSpgmValues& values) { values_ = values; }
  // Clears the image's pixels and shows the window without it; the axes stay.
  void ClearImage();
  // Shows or hides the toolbar; the surface follows through the widget.
  void ShowToolbar(bool show) override;

  // ---- Mouse (surface coordinates) --------------------------------------------------------------------
  void OnMouseDown(CWPoint point) override;
  void OnMouseMove(CWPoint point) override;
  void OnMouseUp(CWPoint point) override;
  // The toolbar, the cursor's rule and the overlays, as the widget shows them.
  [[nodiscard]] CWPlotToolView ToolView() const;

  // ---- State ------------------------------------------------------------------------------------------
  [[nodiscard]] const CWPlotSpgm& GetBuilder() const { return builder_; }
  [[nodiscard]] const CJRect& GetImageRect() const { return imageRect_; }
  [[nodiscard]] double GetStartTime() const { return startTimeSec_; }
  [[nodiscard]] double GetActualRBW() const { return actualRBWHz_; }
  [[nodiscard]] CWSpgmTool GetTool() const { return tool_; }
  [[nodiscard]] bool IsGridOn() const { return gridOn_; }
  [[nodiscard]] bool IsScreenScheme() const { return screenColors_; }
  // Width and height of the saved and printed picture: to the frequency labels' right edge and to
  // the lower of their bottom and the RBW text's, plus 1.
  [[nodiscard]] int GetExportWidth() const;
  [[nodiscard]] int GetExportHeight() const;
  // The picture that "Print Image..." prints: the export size, in paper colours.
  [[nodiscard]] QPicture RecordPrintPicture();
  // The time and frequency (relative) of the image pixel at a surface point.
  [[nodiscard]] std::pair<double, double> PixelToTimeFreq(CWPoint point) const;

 protected:
  // Compute, draw and show; a failure is reported under the handler's name and keeps the image.
  void RecomputeAndShow(const std::string& handler);
  void OnClientResized() override;
  void Paint(CWDrawSurface& surface, const CJRect& client, bool printing) override;
  [[nodiscard]] QImage RenderExportImage() override;
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  [[nodiscard]] std::vector<int> CheckedCommands() const override;
  void OnCommand(int id) override;

 private:
  enum class SpgmDrag { None, Time, Freq, Both };

  // Steps 3 to 6 of the computation: the settings that the block and the image call for.
  void FitSettingsToBlock(double sampleRateHz, int numPoints);
  void MakeColorScale();
  void DrawColorScale(CWDrawSurface& surface, CWColorRef text);
  void DrawFreqAxis(CWDrawSurface& surface, CWColorRef text);
  void DrawTimeAxis(CWDrawSurface& surface, CWColorRef text);
  void DrawTexts(CWDrawSurface& surface, CWColorRef text);
  void ZoomTo(CWPoint start, CWPoint end);
  void PublishToolState();
  [[nodiscard]] bool CanUseTools(CWPoint point) const;
  [[nodiscard]] int BackgroundColor() const;

  CJPlotSpgmValues values_;
  bool gridOn_ = true;
  bool screenColors_ = true;
  double startTimeSec_ = 0.0;
  double actualRBWHz_ = 0.0;
  CWSpgmTool tool_ = CWSpgmTool::Value;
  CJRect imageRect_;
  CJRect freqLabelRect_;
  CJRect timeLabelRect_;
  SpgmDrag drag_ = SpgmDrag::None;
  CWPoint dragStart_;
  CWPoint dragLast_;
  CJRect dragBand_;
  std::optional<CWPlot2DValueReadout> readout_;
  CJRect readoutBox_;
  CWPlotSpgm builder_;
  std::unique_ptr<CWBitmap> colorScale_;
  CJSnapshot<CJCArrayTD> block_;
};
