#pragma once

#include <vector>

#include "core/CJPlotPersSpecValues.h"
#include "core/CJRect.h"
#include "dsp/CJMultiSpectrum.h"
#include "plots/CWPlotPersSpec.h"
#include "plots/CWSpectrumImageWndw.h"

class CJFArrayFDList;

// Popup menu and toolbar commands of the persistence spectrum window.
enum CWPlotPersSpecCommand : int {
  PERS_CMD_COPY_IMAGE = 36101,
  PERS_CMD_SAVE_IMAGE = 36102,
  PERS_CMD_PRINT_IMAGE = 36103,
  PERS_CMD_SETTINGS = 36104,
  PERS_CMD_GRID_ON = 36105,
  PERS_CMD_RESET_PERSISTENCE = 36106,
  PERS_CMD_SCREEN_SCHEME = 36107,
  PERS_CMD_PAPER_SCHEME = 36108,
  PERS_CMD_SHOW_HIDE_TOOLBAR = 36109,
  PERS_CMD_LOCATION_TOOL = 40049,
  PERS_CMD_VERT_ZOOM_TOOL = 40050,
  PERS_CMD_AXES_LIMITS = 40051,
};

// The tools of the persistence window's toolbar, as its settings number them.
enum class CWPersTool { Location = 1, VertZoom = 2 };

// A power and a relative frequency of an image pixel.
struct CWPersSpecValue {
  float powerdBm = 0.0F;
  double freqHz = 0.0;
};

// The core of the "Input Persistence Spectrum" window: every block is cut into a number of
// segments whose spectra accumulate in the persistence image (one pixel per spectrum point and per
// power level), shown with an absolute frequency axis, a power axis in dBm and the RBW and span.
// Mouse points are those of the drawing surface, the client area right of the widget's toolbar.
//
// Errors of Compute and SetInputData travel on with their names; those of the user's actions are
// reported and leave the image as it was.
class CWPlotPersSpecWndw : public CWSpectrumImageWndw {
 public:
  // Layout of the drawing surface.
  static constexpr CJRect kRBWTextRect{2, 10, 52, 40};
  static constexpr CJRect kSpanTextRect{2, 50, 52, 80};
  static constexpr int kImageLeft = 128;
  static constexpr int kImageTop = 10;
  // Image width = surface width - kImageMarginX, height = surface height - kImageMarginY.
  static constexpr int kImageMarginX = 158;
  static constexpr int kImageMarginY = 50;
  static constexpr int kMinImageSize = 100;

  CWPlotPersSpecWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort);
  ~CWPlotPersSpecWndw() override;

  // The spectra of the stored block into the persistence image; nothing without samples. A failure
  // of the spectra leaves the image as it was.
  void Compute();
  // Gives the image width x height pixels (clearing the persistence when that changes) and moves the
  // label areas; nothing unless both are positive.
  void SetImageSize(int height, int width);
  // The power and frequency of an image pixel; both 0 outside the image.
  [[nodiscard]] CWPersSpecValue PixelToValue(CWPoint point) const;
  // The whole picture: image, axes, RBW and span; nothing before the first block.
  void DrawAll(CWDrawSurface& surface) override;
  // What the settings dialog shows, and its accepted answer: changed limits, RBW, automatic flags or
  // minimum (beyond 1 Hz, 0.01 dB) reset the persistence, a maximum changed by more than 0.01 dB
  // always does; the stored block is computed once more in every case.
  [[nodiscard]] CJPlotPersSpecValues GetDialogValues() const { return values_; }
  void ApplyDialogValues(const CJPlotPersSpecValues& answer);
  // Takes the values as they are, without computing; the next computation checks them.
  void SetValues(const CJPlotPersSpecValues& values) { values_ = values; }
  // "Reset Persistence" and the engine's clear request: the axes stay, the image goes.
  void ResetPersistence();

  // ---- State ------------------------------------------------------------------------------------------
  [[nodiscard]] const CWPlotPersSpec& GetPlot() const { return plot_; }
  [[nodiscard]] double GetActualRBW() const { return actualRBWHz_; }
  [[nodiscard]] double GetCenterFreq() const { return centerFreqHz_; }
  [[nodiscard]] int GetNumSpectraAdded() const { return numSpectraAdded_; }
  [[nodiscard]] bool HasData() const { return hasData_; }
  [[nodiscard]] CWPersTool GetTool() const { return tool_; }

 protected:
  void Recompute() override { Compute(); }
  void OnClientResized() override;
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  [[nodiscard]] std::vector<CWToolButton> ToolbarButtons() const override;
  [[nodiscard]] PLOT_TOOL_MODE ToolMode() const override;
  [[nodiscard]] bool HasToolResult() const override { return plot_.IsDrawn(); }
  [[nodiscard]] CWPlot2DValueReadout ReadoutAt(CWPoint point) const override;
  void OnZoomReleased(PLOT_TOOL_MODE mode, CWPoint release) override;
  void OnWindowCommand(int id) override;

 private:
  // Steps 2 and 3 of the computation: the limits, RBW and number of spectra the block calls for (into
  // the values, which the computation then reads back as the image spans them).
  void FitSettingsToBlock(const CJCArrayTD& block);
  void AddSpectra(const CJFArrayFDList& spectra, double centerFreqHz);
  void DrawPowerAxis(CWDrawSurface& surface, CWColorRef text);
  [[nodiscard]] CWPoint NearestImagePoint(CWPoint point) const;

  CJPlotPersSpecValues values_;
  bool hasData_ = false;
  int numSpectraAdded_ = 0;
  double actualRBWHz_ = 0.0;
  double centerFreqHz_ = 0.0;
  CWPersTool tool_ = CWPersTool::Location;
  CJRect powerLabelRect_;
  CWPlotPersSpec plot_;
  CJMultiSpectrum spectra_;
};
