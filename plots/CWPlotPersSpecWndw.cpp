/*
 * Computes spectra from the current sample block, gathers them in a persistence image and draws
 * that image with frequency and power axes. Compute makes the settings usable, runs the spectrum
 * computation with one frequency per image column and passes the result to AddSpectra. Resizing,
 * the dialog and the vertical zoom change the size or the settings and then ask for a
 * recomputation. Frequencies in the settings and in the plot are offsets from the block's centre,
 * which is added just for the axis and the readout.
 */
#include "plots/CWPlotPersSpecWndw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayFDList.h"
#include "plots/CJAxisScale.h"
#include "plots/CWColors.h"
#include "plots/CWPlot2D.h"
#include "plots/SpectrumImageLabels.h"

namespace {

// A power scale narrower than this, or not finite, gives way to the default scale.
constexpr float kPersMinScaleSpandB = 1.0F;
constexpr float kPersDefaultScaleMindBm = -100.0F;
constexpr float kPersDefaultScaleMaxdBm = 0.0F;
// A zoom wider than this rounds to a fixed step of kPersWideZoomStepdB.
constexpr double kPersWideZoomdB = 80.0;
constexpr double kPersWideZoomStepdB = 10.0;
// What counts as a change in the settings dialog.
constexpr double kPersFreqTolHz = 1.0;
constexpr double kPersPowerTolDb = 0.01;
constexpr int kPersFreqLabelMargin = 50;
constexpr int kPersFreqLabelHeight = 40;
constexpr int kPersPowerLabelWidth = 71;

constexpr CWSpectrumImageKind kPersKind{"CWPlotPersSpecWndw",    PERS_CMD_COPY_IMAGE,   PERS_CMD_GRID_ON,
                                       PERS_CMD_SCREEN_SCHEME, PERS_CMD_PAPER_SCHEME, PERS_CMD_SHOW_HIDE_TOOLBAR,
                                       CWPlotPersSpecWndw::kRBWTextRect};
constexpr std::array<CWSpectrumImageButton, 4> kPersToolbar{{
    {PERS_CMD_LOCATION_TOOL, "Location Tool"},
    {0, ""},
    {PERS_CMD_VERT_ZOOM_TOOL, "Vertical Axis Zoom Tool"},
    {PERS_CMD_AXES_LIMITS, "Axes Limits..."},
}};

// A difference equal to the tolerance is no change, and neither is a NaN on either side.
bool PersDiffersBy(double a, double b, double tolerance) { return std::abs(a - b) > tolerance; }

}  // namespace

CWPlotPersSpecWndw::CWPlotPersSpecWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWSpectrumImageWndw(entry, viewPort, kPersKind) {
  const CJRect client = ClientRect();
  SetImageSize(std::max(client.Height() - kImageMarginY, kMinImageSize),
               std::max(client.Width() - kImageMarginX, kMinImageSize));
}

CWPlotPersSpecWndw::~CWPlotPersSpecWndw() = default;

// ---- Data and computation -----------------------------------------------------------------------------

void CWPlotPersSpecWndw::FitSettingsToBlock(const CJCArrayTD& block) {
  // Automatic limits span the bandwidth if the block has one, otherwise what the sample rate
  // allows. At 10 MHz without a bandwidth, a complex block gives -5 to 5 MHz and a real one 0 to 5
  // MHz; with a bandwidth of 4 MHz they give -2 to 2 and 0 to 4 MHz.
  const double halfRate = block.GetSampleRate() / 2.0;
  const double bandwidth = block.GetBandwidth();
  double& start = values_.startFreqHz;
  double& stop = values_.stopFreqHz;
  if (values_.autoFreqLimits) {
    if (block.IsComplex()) {
      start = bandwidth > 0.0 ? -bandwidth / 2.0 : -halfRate;
      stop = bandwidth > 0.0 ? bandwidth / 2.0 : halfRate;
    } else {
      start = 0.0;
      stop = bandwidth > 0.0 ? bandwidth : halfRate;
    }
  } else if (!std::isfinite(start) || !std::isfinite(stop) || !(stop > start)) {
    // Manual limits that are not finite or not in rising order give way to the full span on both
    // sides of zero, for a real block too; the automatic mode stays off.
    start = -halfRate;
    stop = halfRate;
  }
  // NaN is no RBW either.
  if (!(values_.rbwHz > 0.0) || !std::isfinite(values_.rbwHz)) values_.autoRBW = true;
  values_.numSpectra = std::max(values_.numSpectra, 1);
}

void CWPlotPersSpecWndw::Compute() {
  try {
    const CJCArrayTD* block = GetBlock();
    // Without samples the settings and the image stay as they were.
    if (block == nullptr || block->GetNumPoints() <= 0) return;
    FitSettingsToBlock(*block);
    // FitSettingsToBlock has already worked out the limits, so they are passed as fixed ones even
    // in automatic mode.
    spectra_.SetAutoFreqLimitsOn(false);
    spectra_.SetFreqLimits(values_.startFreqHz, values_.stopFreqHz);
    spectra_.SetAutoRBWOn(values_.autoRBW);
    if (!values_.autoRBW) spectra_.SetRBW(values_.rbwHz);
    spectra_.SetNumSpectra(values_.numSpectra);
    spectra_.SetAutoNumFreqsOn(false);
    // The point count has to equal the image width, or CWPlotPersSpec::AddASpectrum throws.
    spectra_.SetNumFreqs(plot_.GetWidth());
    spectra_.SetInput(block);
    spectra_.Compute();
    actualRBWHz_ = spectra_.GetRBW();
    // The automatic RBW is stored as well, so switching to manual starts from the value last used.
    if (values_.autoRBW) values_.rbwHz = actualRBWHz_;
    // Read back as the image spans them, so the dialog and the saved keys show what is drawn.
    values_.startFreqHz = spectra_.GetStartFreq();
    values_.stopFreqHz = spectra_.GetStopFreq();
    const CJFArrayFDList* output = spectra_.GetOutput();
    if (output != nullptr && output->GetNumItems() > 0) AddSpectra(*output, block->GetCenterFreq());
  }
  CJ_RETHROW_WITH("CWPlotPersSpecWndw::Compute")
}

void CWPlotPersSpecWndw::AddSpectra(const CJFArrayFDList& spectra, double centerFreqHz) {
  // The span must exceed 1 dB: -50 to -49.5 dBm falls back to -100 to 0 dBm, and so does a span of
  // exactly 1 dB. The fallback is written to the settings, so they agree with the axis drawn.
  const bool scaleUsable = std::isfinite(values_.powerScaleMindBm) && std::isfinite(values_.powerScaleMaxdBm) &&
                           values_.powerScaleMaxdBm > values_.powerScaleMindBm + kPersMinScaleSpandB;
  if (!scaleUsable) {
    values_.powerScaleMindBm = kPersDefaultScaleMindBm;
    values_.powerScaleMaxdBm = kPersDefaultScaleMaxdBm;
  }
  // Has to precede the loop below, since each added spectrum is placed by the scale in force at
  // that moment.
  plot_.SetPowerScale(values_.powerScaleMindBm, values_.powerScaleMaxdBm);
  CWPersBitmap& bitmap = plot_.GetBitmap();
  bitmap.SetPersistenceType(values_.persistenceType);
  if (bitmap.IsOverlayTrace() != values_.overlayTrace) {
    bitmap.SetOverlayTrace(values_.overlayTrace);
    bitmap.UpdateImage();
  }
  numSpectraAdded_ = spectra.GetNumItems();
  for (int i = 0; i < spectra.GetNumItems(); ++i) plot_.AddASpectrum(spectra.GetItem(i));
  plot_.DrawNow();
  centerFreqHz_ = centerFreqHz;
  // From here on DrawAll paints; ResetPersistence does not take this back.
  hasData_ = true;
}

// The height comes first here, while CWPlotPersSpec::SetSize takes the width first. A new width
// also changes the number of frequencies needed, which the next Compute picks up.
void CWPlotPersSpecWndw::SetImageSize(int height, int width) {
  if (height <= 0 || width <= 0) return;
  const CJRect image{kImageLeft, kImageTop, kImageLeft + width, kImageTop + height};
  plot_.SetSize(width, height);
  // The frequency labels get 50 pixels beyond each side of the image, leaving room for text
  // centred on its edges.
  SetImageLayout(image, CJRect{image.left - kPersFreqLabelMargin, image.bottom, image.right + kPersFreqLabelMargin,
                               image.bottom + kPersFreqLabelHeight});
  powerLabelRect_ = CJRect{image.left - kPersPowerLabelWidth, image.top, image.left - 1, image.bottom};
  Redraw();
}

void CWPlotPersSpecWndw::ResetPersistence() {
  // Axes and texts are still drawn afterwards, with the frequency axis at the reset limits around
  // the last centre frequency until new spectra arrive.
  plot_.ResetPlot();
  Redraw();
}

void CWPlotPersSpecWndw::OnClientResized() {
  const CJRect client = ClientRect();
  SetImageSize(std::max(client.Height() - kImageMarginY, kMinImageSize),
               std::max(client.Width() - kImageMarginX, kMinImageSize));
  // A changed size has cleared the persistence, so the image is filled again from the current
  // block.
  TryRecompute(HandlerName("OnSize"));
}

// ---- Dialog -------------------------------------------------------------------------------------------

void CWPlotPersSpecWndw::ApplyDialogValues(const CJPlotPersSpecValues& answer) {
  CJPlotPersSpecValues& v = values_;
  // Records whether the collected persistence still fits the settings. The number of spectra, the
  // persistence type and the overlay are taken over without setting it, so changing just those
  // keeps the persistence.
  bool changed = answer.autoFreqLimits != v.autoFreqLimits || answer.autoRBW != v.autoRBW;
  v.autoFreqLimits = answer.autoFreqLimits;
  v.autoRBW = answer.autoRBW;
  // Keeps the stored value unless the answer really differs: a start frequency 0.5 Hz away is
  // ignored, one 2 Hz away is taken.
  const auto takeIfChanged = [&changed](auto& field, auto value, double tolerance) {
    if (!PersDiffersBy(value, field, tolerance)) return;
    field = value;
    changed = true;
  };
  takeIfChanged(v.startFreqHz, answer.startFreqHz, kPersFreqTolHz);
  takeIfChanged(v.stopFreqHz, answer.stopFreqHz, kPersFreqTolHz);
  takeIfChanged(v.rbwHz, answer.rbwHz, kPersFreqTolHz);
  takeIfChanged(v.powerScaleMindBm, answer.powerScaleMindBm, kPersPowerTolDb);
  v.numSpectra = answer.numSpectra;
  v.persistenceType = answer.persistenceType;
  v.overlayTrace = answer.overlayTrace;
  if (PersDiffersBy(answer.powerScaleMaxdBm, v.powerScaleMaxdBm, kPersPowerTolDb)) {
    v.powerScaleMaxdBm = answer.powerScaleMaxdBm;
    changed = true;
  }
  // Spectra gathered under other limits, RBW or power scale would not line up with the new ones.
  // The recomputation follows in either case.
  if (changed) plot_.ResetPlot();
  RecomputeAndShow("CWPlotPersSpecWndw::DoSettingsDialog");
}

// ---- Drawing ------------------------------------------------------------------------------------------

void CWPlotPersSpecWndw::DrawAll(CWDrawSurface& surface) {
  if (!hasData_) return;
  const CWColorRef text = CWColors::GetRGBColor(TextColor());
  const CJRect& image = GetImageRect();
  // The image goes first so that the grid and the axes lie on top of it. After a reset it is
  // skipped and just the axes and texts appear.
  if (plot_.IsDrawn()) plot_.Draw(surface, image.left, image.top);
  DrawSpectrumImageFreqAxis(surface, image, GetFreqLabelRect(), std::max(ClientRect().right, image.right),
                            centerFreqHz_ + plot_.GetStartFreq(),
                            centerFreqHz_ + plot_.GetStopFreq(), IsGridOn(), text);
  DrawPowerAxis(surface, text);
  DrawSpectrumImageTexts(surface, kRBWTextRect, kSpanTextRect, actualRBWHz_,
                         plot_.GetStopFreq() - plot_.GetStartFreq(), text);
}

void CWPlotPersSpecWndw::DrawPowerAxis(CWDrawSurface& surface, CWColorRef text) {
  DrawSpectrumImageSideAxis(surface, GetImageRect(), powerLabelRect_, plot_.GetPowerMin(), plot_.GetPowerMax(),
                            CJAxisScale::MakeAxisLabel(AXIS_TYPE::MagnitudedBm, 0.0, 0.0), IsGridOn(), text);
}

// ---- Menu and toolbar ---------------------------------------------------------------------------------

std::vector<CWMenuItem> CWPlotPersSpecWndw::PopupMenu() const {
  const CWMenuItem separator{0, {}, CWMenuAction::Separator, {}};
  return {
      {PERS_CMD_COPY_IMAGE, "Copy Image", CWMenuAction::CopyImage, {}},
      {PERS_CMD_SAVE_IMAGE, "Save Image...", CWMenuAction::Command, {}},
      {PERS_CMD_PRINT_IMAGE, "Print Image...", CWMenuAction::Command, {}},
      separator,
      {PERS_CMD_SETTINGS, "Settings...", CWMenuAction::Command, {}},
      {PERS_CMD_GRID_ON, "Grid On", CWMenuAction::Command, {}},
      {PERS_CMD_RESET_PERSISTENCE, "Reset Persistence", CWMenuAction::Command, {}},
      separator,
      {PERS_CMD_SCREEN_SCHEME, "Screen Color Scheme", CWMenuAction::Command, {}},
      {PERS_CMD_PAPER_SCHEME, "Paper Color Scheme", CWMenuAction::Command, {}},
      {PERS_CMD_SHOW_HIDE_TOOLBAR, "Show/Hide Toolbar", CWMenuAction::Command, {}},
  };
}

std::vector<CWToolButton> CWPlotPersSpecWndw::ToolbarButtons() const {
  return MakeToolbar(kPersToolbar, tool_ == CWPersTool::Location ? PERS_CMD_LOCATION_TOOL : PERS_CMD_VERT_ZOOM_TOOL);
}

PLOT_TOOL_MODE CWPlotPersSpecWndw::ToolMode() const {
  return tool_ == CWPersTool::Location ? PLOT_TOOL_LOCATION : PLOT_TOOL_VERT_ZOOM;
}

void CWPlotPersSpecWndw::OnWindowCommand(int id) {
  switch (id) {
    // Returns early because the tool has not changed and there is no tool state to publish.
    case PERS_CMD_RESET_PERSISTENCE: ResetPersistence(); return;
    case PERS_CMD_LOCATION_TOOL: tool_ = CWPersTool::Location; break;
    case PERS_CMD_VERT_ZOOM_TOOL: tool_ = CWPersTool::VertZoom; break;
    default: return;  // the widget's flows: save, print and settings need the user first
  }
  PublishToolState();
}

// ---- Mouse --------------------------------------------------------------------------------------------

CWPersSpecValue CWPlotPersSpecWndw::PixelToValue(CWPoint point) const {
  // Dividing by the size less one puts the limits exactly on the edge pixels. In an image 201
  // pixels wide spanning -1 to 1 MHz, column 100 is 0 Hz. Rows count from the bottom: with 201
  // rows from -100 to 0 dBm, 50 rows above the lowest is -75 dBm. The minimum of 1 avoids dividing
  // by zero in an image one pixel wide or high. A point outside yields a default value.
  const CJRect& image = GetImageRect();
  if (!CWPlotToolView::Contains(image, point)) return {};
  const int lastColumn = std::max(image.Width() - 1, 1);
  const int lastRow = std::max(image.Height() - 1, 1);
  const double start = plot_.GetStartFreq();
  const double stop = plot_.GetStopFreq();
  const float low = plot_.GetPowerMin();
  const float high = plot_.GetPowerMax();
  CWPersSpecValue value;
  value.freqHz = start + (point.x - image.left) * (stop - start) / lastColumn;
  value.powerdBm = low + static_cast<float>(image.bottom - point.y - 1) * (high - low) / static_cast<float>(lastRow);
  return value;
}

CWPoint CWPlotPersSpecWndw::NearestImagePoint(CWPoint point) const {
  const CJRect& image = GetImageRect();
  // The right and bottom edges are exclusive, hence the -1. std::clamp needs its limits in order,
  // so the image must be at least one pixel each way.
  return CWPoint{std::clamp(point.x, image.left, image.right - 1), std::clamp(point.y, image.top, image.bottom - 1)};
}

CWPlot2DValueReadout CWPlotPersSpecWndw::ReadoutAt(CWPoint point) const {
  const CWPersSpecValue value = PixelToValue(point);
  CWPlot2DValueReadout readout;
  // PixelToValue gives an offset from the centre; the readout shows the absolute frequency.
  readout.xValue = value.freqHz + centerFreqHz_;
  readout.xAxisType = AXIS_TYPE::Frequency;
  readout.yValue = value.powerdBm;
  readout.yAxisType = AXIS_TYPE::MagnitudedBm;
  return readout;
}

void CWPlotPersSpecWndw::OnZoomReleased(PLOT_TOOL_MODE, CWPoint release) {
  // A release outside the image takes the image's nearest row.
  const float a = PixelToValue(GetDragStart()).powerdBm;
  const float b = PixelToValue(NearestImagePoint(release)).powerdBm;
  // The drag may run up or down, and its horizontal extent plays no part.
  double low = std::min(a, b);
  double high = std::max(a, b);
  // A drag from -95 to -5 dBm spans 90 dB and uses the 10 dB step; one of 40 dB passes 0.0
  // instead.
  CWPlot2D::RoundAxisLimits(low, high, high - low > kPersWideZoomdB ? kPersWideZoomStepdB : 0.0);
  values_.powerScaleMindBm = static_cast<float>(low);
  values_.powerScaleMaxdBm = static_cast<float>(high);
  // The persistence was gathered on the old scale, so it is dropped before the block is computed
  // again. If the rounded limits are still no more than 1 dB apart, AddSpectra replaces them with
  // the default scale.
  plot_.ResetPlot();
  RecomputeAndShow("CWPlotPersSpecWndw::OnLButtonUp");
}
