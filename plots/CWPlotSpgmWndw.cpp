/*
 * Shows a block as a spectrogram with time upwards and frequency across, and lets the user zoom by
 * dragging. Settings changes, zooms, auto limits and resizes lead to a recomputation: Compute fits
 * values_ to the block, cuts out the samples needed and runs the builder, then DrawSpgm paints the
 * bitmap. DrawAll puts that bitmap on the surface with axes, colour scale and texts. Frequencies
 * in values_ are relative to the block's centre, which is added for display. The start time lives
 * outside values_ and counts only while the time range is manual.
 */
#include "plots/CWPlotSpgmWndw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/ReportError.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJDSPWindow.h"
#include "plots/CJAxisScale.h"
#include "plots/CWColors.h"
#include "plots/SpectrumImageLabels.h"

namespace {

// The colour scale labels at most every fifth of its bar.
constexpr int kSpgmScaleLabelStep = 2;
constexpr int kSpgmScaleBarWidth = 15;
constexpr int kSpgmScaleBarHeight = 120;
// A power scale narrower than this, or not finite, gives way to the default scale.
constexpr float kSpgmMinScaleSpandB = 1.0F;
constexpr float kSpgmDefaultScaleMindBm = -100.0F;
constexpr float kSpgmDefaultScaleMaxdBm = 0.0F;
// At a rate of 40 MHz this gives an RBW of 100 kHz. The builder's own automatic RBW is switched
// off in Compute, so the divisor here is the one that takes effect.
constexpr double kSpgmAutoRBWDivisor = 400.0;
// What counts as a change in the settings dialog.
constexpr double kSpgmTimeTolSec = 1e-9;
constexpr double kSpgmFreqTolHz = 1.0;
constexpr double kSpgmPowerTolDb = 0.01;

constexpr CWSpectrumImageKind kSpgmKind{"CWPlotSpgmWndw",       SPGM_CMD_COPY_IMAGE,   SPGM_CMD_GRID_ON,
                                       SPGM_CMD_SCREEN_SCHEME, SPGM_CMD_PAPER_SCHEME, SPGM_CMD_SHOW_HIDE_TOOLBAR,
                                       CWPlotSpgmWndw::kRBWTextRect};
constexpr std::array<CWSpectrumImageButton, 6> kSpgmToolbar{{
    {SPGM_CMD_VALUE_TOOL, "Value Tool"},
    {0, ""},
    {SPGM_CMD_TIME_ZOOM_TOOL, "Time Axis Zoom Tool"},
    {SPGM_CMD_FREQ_ZOOM_TOOL, "Frequency Axis Zoom Tool"},
    {SPGM_CMD_BOTH_ZOOM_TOOL, "Both Axes Zoom Tool"},
    {SPGM_CMD_AUTO_LIMITS, "Auto Limits"},
}};

// Time runs up the image and frequency across it, so a time zoom is a vertical drag and a
// frequency zoom a horizontal one. The value tool falls to the default case.
PLOT_TOOL_MODE SpgmToolMode(CWSpgmTool tool) {
  switch (tool) {
    case CWSpgmTool::TimeZoom: return PLOT_TOOL_VERT_ZOOM;
    case CWSpgmTool::FreqZoom: return PLOT_TOOL_HORZ_ZOOM;
    case CWSpgmTool::BothZoom: return PLOT_TOOL_BOTH_ZOOM;
    default: return PLOT_TOOL_LOCATION;
  }
}

// A difference equal to the tolerance counts as no change, and so does a comparison with NaN.
bool DiffersBy(double a, double b, double tolerance) { return std::abs(a - b) > tolerance; }

}  // namespace

CWPlotSpgmWndw::CWPlotSpgmWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWSpectrumImageWndw(entry, viewPort, kSpgmKind) {
  const CJRect client = ClientRect();
  // The image gets one time row and one frequency column per pixel, with a lower bound so that a
  // tiny window still yields valid counts.
  SetImageSize(std::max(client.Height() - kImageMarginY, kMinImageSize),
               std::max(client.Width() - kImageMarginX, kMinImageSize));
  // The colour scale is made from the colour map, so the type has to be set first.
  builder_.GetColorMap().SetType(values_.colorMapType);
  MakeColorScale();
}

CWPlotSpgmWndw::~CWPlotSpgmWndw() = default;

void CWPlotSpgmWndw::MakeColorScale() {
  colorScale_ = builder_.GetColorMap().MakeColorScale(kSpgmScaleBarWidth, kSpgmScaleBarHeight);
}

// ---- Data and computation -----------------------------------------------------------------------------

CWSpgmInputPoints CWPlotSpgmWndw::CalcInputDataPoints(double sampleRateHz, double rbwHz, double timeRangeSec,
                                                      int windowShape, int numTimePoints) {
  // Works out how many samples the rows need. At 1 MHz, a 1 ms range with 101 rows has 100 gaps of
  // 10 samples; a window of 400 adds 2 * 200 + 1, giving 1401 in total.
  const int windowLength = CJDSPWindow::CalcNumPointsFromRBW(sampleRateHz, rbwHz, windowShape);
  // Fewer than two samples make no usable window. Compute recognises the empty result by its zero
  // inputPoints and reports the RBW as too large.
  if (windowLength < 2) return {};
  const int half = windowLength / 2;
  const int m = std::max(numTimePoints - 1, 0);
  // A single row has no gaps between windows, so the samples of one window are enough.
  if (m == 0) return {half, 2 * half + 1};
  const int step = RoundToInt(sampleRateHz * timeRangeSec / m);
  // Rounding can make the step too short for the range. For 1.04 ms at 1 MHz over 100 gaps, 10.4
  // rounds to 10 and covers just 1 ms, so the input is sized for steps of 11 samples.
  const bool longer = timeRangeSec > static_cast<double>(m) * step / sampleRateHz;
  return {half, m * (step + (longer ? 1 : 0)) + 2 * half + 1};
}

void CWPlotSpgmWndw::FitSettingsToBlock(double sampleRateHz, int numPoints) {
  // Corrections are written into values_ itself, so the stored settings change with the block. The
  // block is dereferenced without a test; Compute has already checked that it exists and has
  // points.
  CJPlotSpgmValues& v = values_;
  const CJCArrayTD& block = *GetBlock();
  // Both ends are replaced together if the scale is unusable: -50 to -49 dBm spans exactly 1 dB,
  // which is not enough, and becomes -100 to 0 dBm.
  const bool scaleUsable = std::isfinite(v.powerScaleMindBm) && std::isfinite(v.powerScaleMaxdBm) &&
                           v.powerScaleMaxdBm > v.powerScaleMindBm + kSpgmMinScaleSpandB;
  if (!scaleUsable) {
    v.powerScaleMindBm = kSpgmDefaultScaleMindBm;
    v.powerScaleMaxdBm = kSpgmDefaultScaleMaxdBm;
  }
  const double halfRate = sampleRateHz / 2.0;
  if (v.autoFreqLimits) {
    const double bandwidth = block.GetBandwidth();
    // A complex block has frequencies on both sides of its centre and a real one from zero up, so
    // a 10 MHz bandwidth gives -5 to 5 MHz for complex samples and 0 to 10 MHz for real ones.
    if (block.IsComplex()) {
      v.startFreqHz = bandwidth > 0.0 ? -bandwidth / 2.0 : -halfRate;
      v.stopFreqHz = bandwidth > 0.0 ? bandwidth / 2.0 : halfRate;
    } else {
      v.startFreqHz = 0.0;
      v.stopFreqHz = bandwidth > 0.0 ? bandwidth : halfRate;
    }
  } else if (!std::isfinite(v.startFreqHz) || !std::isfinite(v.stopFreqHz) || !(v.stopFreqHz > v.startFreqHz)) {
    // Reached when a manual limit is not finite or the stop does not lie above the start;
    // otherwise manual limits are kept as given.
    v.startFreqHz = -halfRate;
    v.stopFreqHz = halfRate;
  }
  const double autoRBW = sampleRateHz / kSpgmAutoRBWDivisor;
  // The rate divided by the point count is the finest resolution the block's length supports. With
  // 10000 points at 1 MHz that is 100 Hz, so a manual RBW of 100 Hz or less gives way to the
  // automatic 2.5 kHz.
  if (v.autoRBW || !std::isfinite(v.rbwHz) || !(v.rbwHz > sampleRateHz / numPoints)) v.rbwHz = autoRBW;
  const double wholeBlock = numPoints / sampleRateHz;
  // One sample per row is the shortest range. With 500 rows and 10000 points at 1 MHz, a manual
  // range must lie between 0.5 and 10 ms or it becomes the whole 10 ms. A block with fewer samples
  // than rows is shown whole.
  const double shortest = builder_.GetNumTimePoints() / sampleRateHz;
  if (v.autoTimeRange || !std::isfinite(v.timeRangeSec) || v.timeRangeSec < shortest || v.timeRangeSec > wholeBlock) {
    v.timeRangeSec = wholeBlock;
  }
}

void CWPlotSpgmWndw::Compute() {
  try {
    const CJRect client = ClientRect();
    const int height = std::max(client.Height() - kImageMarginY, kMinImageSize);
    const int width = std::max(client.Width() - kImageMarginX, kMinImageSize);
    // Done before the block is looked at, so image and layout follow the window even with nothing
    // to compute. A new size discards the builder's computed result.
    if (height != builder_.GetNumTimePoints() || width != builder_.GetNumFreqPoints()) SetImageSize(height, width);
    const CJCArrayTD* block = GetBlock();
    if (block == nullptr || block->GetNumPoints() <= 0) return;
    const double fs = block->GetSampleRate();
    // Must come before the sample count, which is worked out from the corrected RBW and time
    // range.
    FitSettingsToBlock(fs, block->GetNumPoints());
    const CWSpgmInputPoints points = CalcInputDataPoints(fs, values_.rbwHz, values_.timeRangeSec,
                                                         values_.windowShape, builder_.GetNumTimePoints());
    if (points.inputPoints == 0) throw CJError(kRBWTooLargeMessage, "CWPlotSpgmWndw::CalcInputDataPoints");
    // The first window is centred on the start time; an automatic range starts at the first sample.
    const double startTime = values_.autoTimeRange ? 0.0 : startTimeSec_;
    // With start time 0 and a half window of 200 samples, first is -200: the request begins before
    // the block so that the first row can still be centred on time 0.
    const int first = RoundToInt(startTime * fs) - points.halfWindow;
    const std::unique_ptr<CJCArrayTD> samples = block->MakeCopyOfSubset(first, points.inputPoints);
    // Times count from the block's first sample, whatever its own time origin.
    samples->SetTimeOrigin(fs > 0.0 ? first / fs : 0.0);
    // values_ already holds resolved limits and RBW, so the builder's automatic flags are turned
    // off; left on, they would overwrite these. One-sample stepping is off so that the rows spread
    // over the time range.
    CWPlotSpgmSettings& s = builder_.Settings();
    s.oneSampleStep = false;
    s.timeRangeSec = values_.timeRangeSec;
    s.autoFreqLimits = false;
    s.startFreqHz = values_.startFreqHz;
    s.stopFreqHz = values_.stopFreqHz;
    s.autoRBW = false;
    s.rbwHz = values_.rbwHz;
    s.windowShape = values_.windowShape;
    s.powerScaleMindBm = values_.powerScaleMindBm;
    s.powerScaleMaxdBm = values_.powerScaleMaxdBm;
    // The builder takes its own copy, so the subset can go at the end of this scope.
    builder_.SetInputData(samples.get());
    builder_.ComputeSpgm();
    // s refers to the builder's own settings, so the lines from here read back what the
    // computation ran with.
    actualRBWHz_ = s.rbwHz;
    if (values_.autoRBW) values_.rbwHz = actualRBWHz_;
    values_.timeRangeSec = s.timeRangeSec;
    values_.startFreqHz = s.startFreqHz;
    values_.stopFreqHz = s.stopFreqHz;
  }
  CJ_RETHROW_WITH("CWPlotSpgmWndw::Compute")
}

void CWPlotSpgmWndw::SetImageSize(int height, int width) {
  if (height <= 0 || width <= 0) return;
  // Comes before the layout because it can throw; a refused size then leaves the rectangles
  // matching the old bitmap.
  builder_.SetNumPoints(height, width);
  const CJRect image{kImageLeft, kImageTop, kImageLeft + width, kImageTop + height};
  // The frequency labels reach 50 pixels past either side of the image, leaving room for text
  // centred on its edges. The time labels get a 60-pixel strip that ends one pixel left of it.
  SetImageLayout(image, CJRect{image.left - 50, image.bottom, image.right + 50, image.bottom + 40});
  timeLabelRect_ = CJRect{image.left - 61, image.top, image.left - 1, image.bottom};
}

void CWPlotSpgmWndw::Recompute() {
  Compute();
  builder_.DrawSpgm();
}

void CWPlotSpgmWndw::ClearImage() {
  // Clears the pixels alone. The builder still counts as drawn, so DrawAll goes on showing the
  // axes and texts.
  builder_.GetBitmap().ResetContent();
  Redraw();
}

void CWPlotSpgmWndw::OnClientResized() { TryRecompute(HandlerName("OnSize")); }

// ---- Dialog -------------------------------------------------------------------------------------------

void CWPlotSpgmWndw::ApplyDialogValues(const CJPlotSpgmValues& answer) {
  // This is a reference to values_, not a copy, so the comparisons have to be finished before the
  // answer is assigned below.
  const CJPlotSpgmValues& old = values_;
  const bool colorsChanged = answer.colorMapType != old.colorMapType;
  // Manual values are compared only while their automatic flag is off, since the fit to the block
  // replaces them otherwise. A manual RBW moved by 0.4 Hz stays within the 1 Hz tolerance and
  // starts no recomputation.
  const bool changed =
      answer.autoTimeRange != old.autoTimeRange || answer.autoFreqLimits != old.autoFreqLimits ||
      answer.autoRBW != old.autoRBW ||
      (!answer.autoTimeRange && DiffersBy(answer.timeRangeSec, old.timeRangeSec, kSpgmTimeTolSec)) ||
      (!answer.autoFreqLimits && (DiffersBy(answer.startFreqHz, old.startFreqHz, kSpgmFreqTolHz) ||
                                  DiffersBy(answer.stopFreqHz, old.stopFreqHz, kSpgmFreqTolHz))) ||
      (!answer.autoRBW && DiffersBy(answer.rbwHz, old.rbwHz, kSpgmFreqTolHz)) || answer.windowShape != old.windowShape ||
      DiffersBy(answer.powerScaleMindBm, old.powerScaleMindBm, kSpgmPowerTolDb) ||
      DiffersBy(answer.powerScaleMaxdBm, old.powerScaleMaxdBm, kSpgmPowerTolDb) || colorsChanged;
  try {
    if (colorsChanged) {
      // Tried before the answer is adopted, so a failure here leaves values_ as it was.
      builder_.GetColorMap().SetType(answer.colorMapType);
      MakeColorScale();
    }
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlotSpgmWndw::DoSettingsDialog");
    return;
  }
  // Stored even when the differences are too small to recompute; the next computation then uses
  // them.
  values_ = answer;
  if (changed) RecomputeAndShow("CWPlotSpgmWndw::DoSettingsDialog");
}

void CWPlotSpgmWndw::DoToolbarAutoLimits() {
  values_.autoTimeRange = true;
  values_.autoFreqLimits = true;
  // Ignored while the range is automatic, but a manual range set later would otherwise begin at
  // the start of an old zoom. RBW and power scale are left alone.
  startTimeSec_ = 0.0;
  RecomputeAndShow("CWPlotSpgmWndw::DoToolbarAutoLimits");
}

// ---- Drawing ------------------------------------------------------------------------------------------

void CWPlotSpgmWndw::DrawAll(CWDrawSurface& surface) {
  if (!builder_.IsDrawn()) return;
  const CWColorRef text = CWColors::GetRGBColor(TextColor());
  DrawColorScale(surface, text);
  // Drawn ahead of the axes, which put their grid lines over the image.
  surface.DrawImage(GetImageRect(), builder_.GetBitmap().View());
  DrawFreqAxis(surface, text);
  DrawTimeAxis(surface, text);
  DrawTexts(surface, text);
}

void CWPlotSpgmWndw::DrawColorScale(CWDrawSurface& surface, CWColorRef text) {
  const CJRect& bar = kColorBarRect;
  if (colorScale_) surface.DrawImage(bar, colorScale_->View());
  surface.FrameRect(CJRect{bar.left, bar.top - 1, bar.right, bar.bottom + 1}, CWColors::GetRGBColor(COLOR_BLACK));
  const int lineHeight = surface.GetFontMetrics(kSpectrumImageFont).Height();
  const int barHeight = bar.bottom - bar.top;
  // The labels are stacked along an upright bar, so the space one takes is its line height and not
  // its text width; hence the callback gives the same extent for each label.
  const CJTickLabels ticks = CJAxisScale::FitTickLabels(values_.powerScaleMindBm, values_.powerScaleMaxdBm, 1.0,
                                                        {barHeight + 1, kSpgmScaleLabelStep, lineHeight, lineHeight},
                                                        [lineHeight](const std::string&) { return lineHeight; });
  const int halfAscent = surface.GetFontMetrics(kSpectrumImageFont).ascent / 2;
  for (std::size_t d = 0; d < ticks.ticks.size(); ++d) {
    // Pixel y grows downwards, so fractions are measured up from the bottom: on a scale of -100 to
    // 0 dBm and a bar 120 pixels high, -50 dBm lies 60 pixels above it. Adding half the ascent
    // lowers the baseline so that the text is centred on its tick.
    const int y = bar.bottom - RoundToInt(ticks.ticks[d].fraction * barHeight) - ticks.offsetsPx[d] + halfAscent;
    surface.DrawText(CWPoint{bar.left - 4, y}, ticks.ticks[d].label, kSpectrumImageFont,
                     CWTextAlign{CWHAlign::Right, CWVAlign::Baseline}, text);
  }
  surface.DrawText(CWPoint{kColorTitleRect.left + 1, (bar.top + bar.bottom) / 2}, "Magnitude (dBm)", kSpectrumImageTurnedFont,
                   CWTextAlign{CWHAlign::Center, CWVAlign::Top}, text);
}

void CWPlotSpgmWndw::DrawFreqAxis(CWDrawSurface& surface, CWColorRef text) {
  const double centre = builder_.GetCenterFreq();
  const CJRect& image = GetImageRect();
  // The right bound does not fall left of the image, even when the window is narrower than the
  // minimum image size. With a centre of 2400 MHz, limits of -10 and 10 MHz are labelled 2390 and
  // 2410 MHz.
  DrawSpectrumImageFreqAxis(surface, image, GetFreqLabelRect(), std::max(ClientRect().right, image.right),
                            centre + builder_.Settings().startFreqHz, centre + builder_.Settings().stopFreqHz,
                            IsGridOn(), text);
}

void CWPlotSpgmWndw::DrawTimeAxis(CWDrawSurface& surface, CWColorRef text) {
  // These are the centres of the first and last window as computed, so the labels match the
  // painted rows even where the step was rounded.
  const double start = builder_.GetStartTime();
  const double stop = builder_.GetStopTime();
  DrawSpectrumImageSideAxis(surface, GetImageRect(), timeLabelRect_, start, stop,
                            CJAxisScale::MakeAxisLabel(AXIS_TYPE::Time, start, stop), IsGridOn(), text);
}

void CWPlotSpgmWndw::DrawTexts(CWDrawSurface& surface, CWColorRef text) {
  // Taken from the settings handed to the builder, because a zoom changes values_ before the image
  // is recomputed.
  const CWPlotSpgmSettings& s = builder_.Settings();
  DrawSpectrumImageTexts(surface, kRBWTextRect, kSpanTextRect, s.rbwHz, s.stopFreqHz - s.startFreqHz, text);
}

// ---- Menu and toolbar ---------------------------------------------------------------------------------

std::vector<CWMenuItem> CWPlotSpgmWndw::PopupMenu() const {
  const CWMenuItem separator{0, {}, CWMenuAction::Separator, {}};
  return {
      {SPGM_CMD_COPY_IMAGE, "Copy Image", CWMenuAction::CopyImage, {}},
      {SPGM_CMD_SAVE_IMAGE, "Save Image...", CWMenuAction::Command, {}},
      {SPGM_CMD_PRINT_IMAGE, "Print Image...", CWMenuAction::Command, {}},
      separator,
      {SPGM_CMD_SETTINGS, "Settings...", CWMenuAction::Command, {}},
      {SPGM_CMD_GRID_ON, "Grid On", CWMenuAction::Command, {}},
      separator,
      {SPGM_CMD_SCREEN_SCHEME, "Screen Color Scheme", CWMenuAction::Command, {}},
      {SPGM_CMD_PAPER_SCHEME, "Paper Color Scheme", CWMenuAction::Command, {}},
      {SPGM_CMD_SHOW_HIDE_TOOLBAR, "Show/Hide Toolbar", CWMenuAction::Command, {}},
  };
}

std::vector<CWToolButton> CWPlotSpgmWndw::ToolbarButtons() const {
  // The last branch takes whatever is not named above it, so a tool added to the enum needs its
  // own case here as well as in SpgmToolMode.
  const int checkedId = tool_ == CWSpgmTool::Value      ? SPGM_CMD_VALUE_TOOL
                        : tool_ == CWSpgmTool::TimeZoom ? SPGM_CMD_TIME_ZOOM_TOOL
                        : tool_ == CWSpgmTool::FreqZoom ? SPGM_CMD_FREQ_ZOOM_TOOL
                                                        : SPGM_CMD_BOTH_ZOOM_TOOL;
  return MakeToolbar(kSpgmToolbar, checkedId);
}

PLOT_TOOL_MODE CWPlotSpgmWndw::ToolMode() const { return SpgmToolMode(tool_); }

void CWPlotSpgmWndw::OnWindowCommand(int id) {
  switch (id) {
    case SPGM_CMD_VALUE_TOOL: tool_ = CWSpgmTool::Value; break;
    case SPGM_CMD_TIME_ZOOM_TOOL: tool_ = CWSpgmTool::TimeZoom; break;
    case SPGM_CMD_FREQ_ZOOM_TOOL: tool_ = CWSpgmTool::FreqZoom; break;
    case SPGM_CMD_BOTH_ZOOM_TOOL: tool_ = CWSpgmTool::BothZoom; break;
    // Returns past the tool update below, since the limits change and the chosen tool does not.
    case SPGM_CMD_AUTO_LIMITS: DoToolbarAutoLimits(); return;
    default: return;  // the widget's flows: save, print and settings need the user first
  }
  PublishToolState();
}

// ---- Mouse --------------------------------------------------------------------------------------------

std::pair<double, double> CWPlotSpgmWndw::PixelToTimeFreq(CWPoint point) const {
  const CJAltTDSpgm& grid = builder_.GetSpgm();
  const CJRect& image = GetImageRect();
  // Pixel rows count down and time rows up. For an image from y 20 to 420, y 419 is row 0, the
  // earliest time, and y 20 is row 399.
  const int row = image.bottom - point.y - 1;
  const int column = point.x - image.left;
  // The first and last cells fall exactly on the ends of the range, so the divisor is the count
  // less one. The lower bound of 1 avoids dividing by zero for a single row.
  const int lastRow = std::max(builder_.GetNumTimePoints() - 1, 1);
  const int lastColumn = std::max(builder_.GetNumFreqPoints() - 1, 1);
  // Points outside the image are extrapolated rather than clamped; ZoomTo relies on its snap to
  // the nearest cell to bring them back.
  const double t = grid.GetStartTime() + (grid.GetStopTime() - grid.GetStartTime()) * row / lastRow;
  const double f = grid.GetStartFreq() + (grid.GetStopFreq() - grid.GetStartFreq()) * column / lastColumn;
  return {t, f};
}

CWPlot2DValueReadout CWPlotSpgmWndw::ReadoutAt(CWPoint point) const {
  const auto [t, f] = PixelToTimeFreq(point);
  CWPlot2DValueReadout readout;
  // The grid's frequencies are relative to the centre, which is added for the read-out alone;
  // ZoomTo needs the relative ones for values_.
  readout.xValue = f + builder_.GetCenterFreq();
  readout.xAxisType = AXIS_TYPE::Frequency;
  readout.yValue = t;
  readout.yAxisType = AXIS_TYPE::Time;
  return readout;
}

void CWPlotSpgmWndw::OnZoomReleased(PLOT_TOOL_MODE mode, CWPoint) {
  // A release outside the image ends the zoom where the drag last was inside it.
  ZoomTo(mode, GetDragStart(), GetDragLast());
}

void CWPlotSpgmWndw::ZoomTo(PLOT_TOOL_MODE mode, CWPoint start, CWPoint end) {
  try {
    const CJAltTDSpgm& grid = builder_.GetSpgm();
    // Each end snaps to its nearest cell of the result, which keeps it inside the result's ranges.
    const auto cellOf = [&](CWPoint point) {
      const auto [t, f] = PixelToTimeFreq(point);
      std::pair<double, double> cell;
      // Just the coordinates of the cell are wanted here, so the value itself is discarded.
      static_cast<void>(grid.GetValue(t, f, &cell.first, &cell.second, true));
      return cell;
    };
    // Both ends are looked up before a setting is written, so a failure leaves the old range and
    // limits whole.
    const auto [ta, fa] = cellOf(start);
    const auto [tb, fb] = cellOf(end);
    if (mode != PLOT_TOOL_HORZ_ZOOM) {
      values_.autoTimeRange = false;
      startTimeSec_ = std::min(ta, tb);
      // The drag may go either way: from 3 ms to 1 ms gives a start of 1 ms and a range of 2 ms.
      values_.timeRangeSec = std::max(ta, tb) - startTimeSec_;
    }
    if (mode != PLOT_TOOL_VERT_ZOOM) {
      values_.autoFreqLimits = false;
      // Two ends in the same column give equal limits, which FitSettingsToBlock replaces with
      // minus and plus half the sample rate.
      values_.startFreqHz = std::min(fa, fb);
      values_.stopFreqHz = std::max(fa, fb);
    }
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlotSpgmWndw::OnLButtonUp");
    PublishToolState();
    return;
  }
  RecomputeAndShow("CWPlotSpgmWndw::OnLButtonUp");
}
