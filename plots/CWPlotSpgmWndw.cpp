#include "plots/CWPlotSpgmWndw.h"

#include <QPicture>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "core/ReportError.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJDSPWindow.h"
#include "plots/CJAxisScale.h"
#include "plots/CWColors.h"
#include "plots/CWPlot2DToolWndw.h"
#include "plots/SpectrumImageLabels.h"

namespace {

constexpr int kSpgmScaleLabels = 6;
constexpr int kSpgmScaleBarWidth = 15;
constexpr int kSpgmScaleBarHeight = 120;
constexpr int kSpgmTimeLabelGap = 3;
// A power scale narrower than this, or not finite, gives way to the default scale.
constexpr float kSpgmMinScaleSpandB = 1.0F;
constexpr float kSpgmDefaultScaleMindBm = -100.0F;
constexpr float kSpgmDefaultScaleMaxdBm = 0.0F;
constexpr double kSpgmAutoRBWDivisor = 400.0;
// What counts as a change in the settings dialog.
constexpr double kSpgmTimeTolSec = 1e-9;
constexpr double kSpgmFreqTolHz = 1.0;
constexpr double kSpgmPowerTolDb = 0.01;

struct SpgmToolbarButton {
  int id;  // 0: separator
  const char* tooltip;
};
constexpr std::array<SpgmToolbarButton, 6> kSpgmToolbar{{
    {SPGM_CMD_VALUE_TOOL, "Value Tool"},
    {0, ""},
    {SPGM_CMD_TIME_ZOOM_TOOL, "Time Axis Zoom Tool"},
    {SPGM_CMD_FREQ_ZOOM_TOOL, "Frequency Axis Zoom Tool"},
    {SPGM_CMD_BOTH_ZOOM_TOOL, "Both Axes Zoom Tool"},
    {SPGM_CMD_AUTO_LIMITS, "Auto Limits"},
}};

PLOT_TOOL_MODE SpgmToolMode(CWSpgmTool tool) {
  switch (tool) {
    case CWSpgmTool::TimeZoom: return PLOT_TOOL_VERT_ZOOM;
    case CWSpgmTool::FreqZoom: return PLOT_TOOL_HORZ_ZOOM;
    case CWSpgmTool::BothZoom: return PLOT_TOOL_BOTH_ZOOM;
    default: return PLOT_TOOL_LOCATION;
  }
}

bool DiffersBy(double a, double b, double tolerance) { return std::abs(a - b) > tolerance; }

}  // namespace

CWPlotSpgmWndw::CWPlotSpgmWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWWindowCore(entry, viewPort) {
  const CJRect client = ClientRect();
  SetImageSize(std::max(client.Height() - kImageMarginY, kMinImageSize),
               std::max(client.Width() - kImageMarginX, kMinImageSize));
  builder_.GetColorMap().SetType(values_.colorMapType);
  MakeColorScale();
}

CWPlotSpgmWndw::~CWPlotSpgmWndw() = default;

void CWPlotSpgmWndw::MakeColorScale() {
  colorScale_ = builder_.GetColorMap().MakeColorScale(kSpgmScaleBarWidth, kSpgmScaleBarHeight);
}

// ---- Data and computation -----------------------------------------------------------------------------

void CWPlotSpgmWndw::SetInputData(CJSnapshot<CJCArrayTD> block) {
  try {
    if (!block) throw CJError(QERR_NULL_INPUT);
    block_ = std::move(block);
  }
  CJ_RETHROW_WITH("CWPlotSpgmWndw::SetInputData")
}

CWSpgmInputPoints CWPlotSpgmWndw::CalcInputDataPoints(double sampleRateHz, double rbwHz, double timeRangeSec,
                                                      int windowShape, int numTimePoints) {
  const int windowLength = CJDSPWindow::CalcNumPointsFromRBW(sampleRateHz, rbwHz, windowShape);
  if (windowLength < 2) return {};
  const int half = windowLength / 2;
  const int m = std::max(numTimePoints - 1, 0);
  if (m == 0) return {half, 2 * half + 1};
  const int step = RoundToInt(sampleRateHz * timeRangeSec / m);
  const bool longer = timeRangeSec > static_cast<double>(m) * step / sampleRateHz;
  return {half, m * (step + (longer ? 1 : 0)) + 2 * half + 1};
}

void CWPlotSpgmWndw::FitSettingsToBlock(double sampleRateHz, int numPoints) {
  CJPlotSpgmValues& v = values_;
  const bool scaleUsable = std::isfinite(v.powerScaleMindBm) && std::isfinite(v.powerScaleMaxdBm) &&
                           v.powerScaleMaxdBm > v.powerScaleMindBm + kSpgmMinScaleSpandB;
  if (!scaleUsable) {
    v.powerScaleMindBm = kSpgmDefaultScaleMindBm;
    v.powerScaleMaxdBm = kSpgmDefaultScaleMaxdBm;
  }
  const double halfRate = sampleRateHz / 2.0;
  if (v.autoFreqLimits) {
    const double bandwidth = block_->GetBandwidth();
    if (block_->IsComplex()) {
      v.startFreqHz = bandwidth > 0.0 ? -bandwidth / 2.0 : -halfRate;
      v.stopFreqHz = bandwidth > 0.0 ? bandwidth / 2.0 : halfRate;
    } else {
      v.startFreqHz = 0.0;
      v.stopFreqHz = bandwidth > 0.0 ? bandwidth : halfRate;
    }
  } else if (!std::isfinite(v.startFreqHz) || !std::isfinite(v.stopFreqHz) || !(v.stopFreqHz > v.startFreqHz)) {
    v.startFreqHz = -halfRate;
    v.stopFreqHz = halfRate;
  }
  const double autoRBW = sampleRateHz / kSpgmAutoRBWDivisor;
  if (v.autoRBW || !std::isfinite(v.rbwHz) || !(v.rbwHz > sampleRateHz / numPoints)) v.rbwHz = autoRBW;
  const double wholeBlock = numPoints / sampleRateHz;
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
    if (height != builder_.GetNumTimePoints() || width != builder_.GetNumFreqPoints()) SetImageSize(height, width);
    if (!block_ || block_->GetNumPoints() <= 0) return;
    const double fs = block_->GetSampleRate();
    FitSettingsToBlock(fs, block_->GetNumPoints());
    const CWSpgmInputPoints points = CalcInputDataPoints(fs, values_.rbwHz, values_.timeRangeSec,
                                                         values_.windowShape, builder_.GetNumTimePoints());
    if (points.inputPoints == 0) throw CJError(kRBWTooLargeMessage, "CWPlotSpgmWndw::CalcInputDataPoints");
    // The first window is centred on the start time; an automatic range starts at the first sample.
    const double startTime = values_.autoTimeRange ? 0.0 : startTimeSec_;
    const int first = RoundToInt(startTime * fs) - points.halfWindow;
    const std::unique_ptr<CJCArrayTD> samples = block_->MakeCopyOfSubset(first, points.inputPoints);
    // Times count from the block's first sample, whatever its own time origin.
    samples->SetTimeOrigin(fs > 0.0 ? first / fs : 0.0);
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
    builder_.SetInputData(samples.get());
    builder_.ComputeSpgm();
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
  builder_.SetNumPoints(height, width);
  imageRect_ = CJRect{kImageLeft, kImageTop, kImageLeft + width, kImageTop + height};
  freqLabelRect_ = CJRect{imageRect_.left - 50, imageRect_.bottom, imageRect_.right + 50, imageRect_.bottom + 40};
  timeLabelRect_ = CJRect{imageRect_.left - 61, imageRect_.top, imageRect_.left - 1, imageRect_.bottom};
}

void CWPlotSpgmWndw::RecomputeAndShow(const std::string& handler) {
  try {
    Compute();
    builder_.DrawSpgm();
  } catch (CJError& error) {
    error.AddToCallStack(handler);
    ReportError(error);
  }
  Redraw();
}

void CWPlotSpgmWndw::ClearImage() {
  builder_.GetBitmap().ResetContent();
  Redraw();
}

void CWPlotSpgmWndw::OnClientResized() {
  try {
    Compute();
    builder_.DrawSpgm();
  } catch (CJError& error) {
    error.AddToCallStack("CWPlotSpgmWndw::OnSize");
    ReportError(error);
  }
}

// ---- Dialog -------------------------------------------------------------------------------------------

void CWPlotSpgmWndw::ApplyDialogValues(const CJPlotSpgmValues& answer) {
  const CJPlotSpgmValues& old = values_;
  const bool colorsChanged = answer.colorMapType != old.colorMapType;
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
      builder_.GetColorMap().SetType(answer.colorMapType);
      MakeColorScale();
    }
  } catch (CJError& error) {
    error.AddToCallStack("CWPlotSpgmWndw::DoSettingsDialog");
    ReportError(error);
    return;
  }
  values_ = answer;
  if (changed) RecomputeAndShow("CWPlotSpgmWndw::DoSettingsDialog");
}

void CWPlotSpgmWndw::DoToolbarAutoLimits() {
  values_.autoTimeRange = true;
  values_.autoFreqLimits = true;
  startTimeSec_ = 0.0;
  RecomputeAndShow("CWPlotSpgmWndw::DoToolbarAutoLimits");
}

void CWPlotSpgmWndw::ShowToolbar(bool show) {
  if (show == IsToolbarVisible()) return;
  CWWindowCore::ShowToolbar(show);
  PublishToolState();
}

// ---- Drawing ------------------------------------------------------------------------------------------

int CWPlotSpgmWndw::BackgroundColor() const { return screenColors_ ? COLOR_BLACK : COLOR_WHITE; }

void CWPlotSpgmWndw::Paint(CWDrawSurface& surface, const CJRect& client, bool printing) {
  // The printer gets the paper colours; the screen's come back afterwards.
  const bool screenColors = screenColors_;
  if (printing) screenColors_ = false;
  surface.FillRect(client, CWColors::GetRGBColor(BackgroundColor()));
  DrawAll(surface);
  screenColors_ = screenColors;
  if (!printing) PublishToolState();
}

int CWPlotSpgmWndw::GetExportWidth() const { return freqLabelRect_.right + 1; }

int CWPlotSpgmWndw::GetExportHeight() const { return std::max(freqLabelRect_.bottom, kRBWTextRect.bottom) + 1; }

QImage CWPlotSpgmWndw::RenderExportImage() {
  return RenderSpectrumImageExport(GetExportWidth(), GetExportHeight(), CWColors::GetRGBColor(BackgroundColor()),
                                   [this](CWDrawSurface& surface) { DrawAll(surface); });
}

QPicture CWPlotSpgmWndw::RecordPrintPicture() {
  return RecordSpectrumImagePicture(GetExportWidth(), GetExportHeight(),
                                    [this](CWDrawSurface& surface, const CJRect& page) { Paint(surface, page, true); });
}

void CWPlotSpgmWndw::DrawAll(CWDrawSurface& surface) {
  if (!builder_.IsDrawn()) return;
  const CWColorRef text = CWColors::GetRGBColor(screenColors_ ? COLOR_LIGHT_GREY : COLOR_BLACK);
  DrawColorScale(surface, text);
  surface.DrawImage(imageRect_, builder_.GetBitmap().View());
  DrawFreqAxis(surface, text);
  DrawTimeAxis(surface, text);
  DrawTexts(surface, text);
}

void CWPlotSpgmWndw::DrawColorScale(CWDrawSurface& surface, CWColorRef text) {
  const CJRect& bar = kColorBarRect;
  if (colorScale_) surface.DrawImage(bar, colorScale_->View());
  surface.FrameRect(CJRect{bar.left, bar.top - 1, bar.right, bar.bottom + 1}, CWColors::GetRGBColor(COLOR_BLACK));
  const double low = values_.powerScaleMindBm;
  const double high = values_.powerScaleMaxdBm;
  const int decimals = CJAxisScale::GetNumDecimals(low, high, kSpgmScaleLabels);
  const int halfAscent = surface.GetFontMetrics(kSpectrumImageFont).ascent / 2;
  for (int d = 0; d < kSpgmScaleLabels; ++d) {
    const double value = low + d * (high - low) / (kSpgmScaleLabels - 1);
    const int y = bar.bottom - d * (bar.bottom - bar.top) / (kSpgmScaleLabels - 1) + halfAscent;
    surface.DrawText(CWPoint{bar.left - 4, y}, FormatSpectrumImageValue(decimals, value), kSpectrumImageFont,
                     CWTextAlign{CWHAlign::Right, CWVAlign::Baseline}, text);
  }
  surface.DrawText(CWPoint{kColorTitleRect.left + 1, (bar.top + bar.bottom) / 2}, "Magnitude (dBm)", kSpectrumImageTurnedFont,
                   CWTextAlign{CWHAlign::Center, CWVAlign::Top}, text);
}

void CWPlotSpgmWndw::DrawFreqAxis(CWDrawSurface& surface, CWColorRef text) {
  const double centre = builder_.GetCenterFreq();
  DrawSpectrumImageFreqAxis(surface, imageRect_, freqLabelRect_, centre + builder_.Settings().startFreqHz,
                            centre + builder_.Settings().stopFreqHz, gridOn_, text);
}

void CWPlotSpgmWndw::DrawTimeAxis(CWDrawSurface& surface, CWColorRef text) {
  const double start = builder_.GetStartTime();
  const double stop = builder_.GetStopTime();
  const CJAxisLabel title = CJAxisScale::MakeAxisLabel(AXIS_TYPE::Time, start, stop);
  surface.DrawText(CWPoint{timeLabelRect_.left, (timeLabelRect_.top + timeLabelRect_.bottom) / 2}, title.text,
                   kSpectrumImageTurnedFont, CWTextAlign{CWHAlign::Center, CWVAlign::Top}, text);
  const int decimals = std::clamp(RoundToInt(std::log10(title.divisor / 1e-6)) + 2, 1, 3);
  const int h = imageRect_.Height();
  const int step = SpectrumImageTickStep(h, 80, 130, 230);
  const int halfAscent = surface.GetFontMetrics(kSpectrumImageFont).ascent / 2;
  for (int k = 0; k <= 10; k += step) {
    const int y = imageRect_.top + (10 - k) * h / 10;
    if (gridOn_) surface.DrawLine(CWPoint{imageRect_.left, y}, CWPoint{imageRect_.right, y}, kSpectrumImageGridPen);
    const double value = (start + k * (stop - start) / 10.0) / title.divisor;
    surface.DrawText(CWPoint{timeLabelRect_.right - kSpgmTimeLabelGap, y + halfAscent},
                     FormatSpectrumImageValue(decimals, value), kSpectrumImageFont, CWTextAlign{CWHAlign::Right, CWVAlign::Baseline},
                     text);
  }
}

void CWPlotSpgmWndw::DrawTexts(CWDrawSurface& surface, CWColorRef text) {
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

std::vector<int> CWPlotSpgmWndw::CheckedCommands() const {
  std::vector<int> checked;
  if (gridOn_) checked.push_back(SPGM_CMD_GRID_ON);
  checked.push_back(screenColors_ ? SPGM_CMD_SCREEN_SCHEME : SPGM_CMD_PAPER_SCHEME);
  return checked;
}

void CWPlotSpgmWndw::OnCommand(int id) {
  switch (id) {
    case SPGM_CMD_GRID_ON: gridOn_ = !gridOn_; break;
    case SPGM_CMD_SCREEN_SCHEME: screenColors_ = true; break;
    case SPGM_CMD_PAPER_SCHEME: screenColors_ = false; break;
    case SPGM_CMD_SHOW_HIDE_TOOLBAR: ShowToolbar(!IsToolbarVisible()); return;
    case SPGM_CMD_VALUE_TOOL: tool_ = CWSpgmTool::Value; break;
    case SPGM_CMD_TIME_ZOOM_TOOL: tool_ = CWSpgmTool::TimeZoom; break;
    case SPGM_CMD_FREQ_ZOOM_TOOL: tool_ = CWSpgmTool::FreqZoom; break;
    case SPGM_CMD_BOTH_ZOOM_TOOL: tool_ = CWSpgmTool::BothZoom; break;
    case SPGM_CMD_AUTO_LIMITS: DoToolbarAutoLimits(); return;
    case SPGM_CMD_COPY_IMAGE: CopyImage(); return;
    default: return;  // the widget's flows: save, print and settings need the user first
  }
  if (id >= SPGM_CMD_GRID_ON && id <= SPGM_CMD_PAPER_SCHEME) {
    Redraw();
  } else {
    PublishToolState();
  }
}

CWPlotToolView CWPlotSpgmWndw::ToolView() const {
  CWPlotToolView view;
  view.toolbarVisible = IsToolbarVisible();
  const int checkedId = tool_ == CWSpgmTool::Value      ? SPGM_CMD_VALUE_TOOL
                        : tool_ == CWSpgmTool::TimeZoom ? SPGM_CMD_TIME_ZOOM_TOOL
                        : tool_ == CWSpgmTool::FreqZoom ? SPGM_CMD_FREQ_ZOOM_TOOL
                                                        : SPGM_CMD_BOTH_ZOOM_TOOL;
  for (const SpgmToolbarButton& button : kSpgmToolbar) {
    view.buttons.push_back({button.id, button.tooltip, button.id != 0, button.id != 0 && button.id == checkedId});
  }
  view.toolMode = SpgmToolMode(tool_);
  view.plotArea = imageRect_;
  if (drag_ != SpgmDrag::None) view.dragBand = dragBand_;
  view.readout = readout_;
  view.readoutBox = readoutBox_;
  return view;
}

void CWPlotSpgmWndw::PublishToolState() {
  PublishMenu();
  PublishTool(ToolView());
}

// ---- Mouse --------------------------------------------------------------------------------------------

bool CWPlotSpgmWndw::CanUseTools(CWPoint point) const {
  return builder_.IsComputed() && CWPlotToolView::Contains(imageRect_, point);
}

std::pair<double, double> CWPlotSpgmWndw::PixelToTimeFreq(CWPoint point) const {
  const CJAltTDSpgm& grid = builder_.GetSpgm();
  const int row = imageRect_.bottom - point.y - 1;
  const int column = point.x - imageRect_.left;
  const int lastRow = std::max(builder_.GetNumTimePoints() - 1, 1);
  const int lastColumn = std::max(builder_.GetNumFreqPoints() - 1, 1);
  const double t = grid.GetStartTime() + (grid.GetStopTime() - grid.GetStartTime()) * row / lastRow;
  const double f = grid.GetStartFreq() + (grid.GetStopFreq() - grid.GetStartFreq()) * column / lastColumn;
  return {t, f};
}

void CWPlotSpgmWndw::OnMouseDown(CWPoint point) {
  if (!CanUseTools(point)) return;
  if (tool_ == CWSpgmTool::Value) {
    const auto [t, f] = PixelToTimeFreq(point);
    CWPlot2DValueReadout readout;
    readout.xValue = f + builder_.GetCenterFreq();
    readout.xAxisType = AXIS_TYPE::Frequency;
    readout.yValue = t;
    readout.yAxisType = AXIS_TYPE::Time;
    const CJRect& box = CWPlot2DValueReadout::kInitialRect;
    const CWPoint at = readout.ShowAtPoint(point.x, point.y, box.Width(), box.Height(), GetImageHeight());
    readout_ = readout;
    readoutBox_ = CJRect{at.x, at.y, at.x + box.Width(), at.y + box.Height()};
  } else {
    drag_ = tool_ == CWSpgmTool::TimeZoom ? SpgmDrag::Time
            : tool_ == CWSpgmTool::FreqZoom ? SpgmDrag::Freq
                                            : SpgmDrag::Both;
    dragStart_ = dragLast_ = point;
    dragBand_ = CJRect{point.x, point.y, point.x, point.y};
  }
  PublishToolState();
}

void CWPlotSpgmWndw::OnMouseMove(CWPoint point) {
  const bool inside = CWPlotToolView::Contains(imageRect_, point);
  if (readout_ && !inside) {
    readout_.reset();
    PublishToolState();
    return;
  }
  if (drag_ == SpgmDrag::None || !inside) return;
  dragLast_ = point;
  const CJRect band = CWPlot2DToolWndw::DragBand(dragBand_, dragStart_, point, SpgmToolMode(tool_));
  if (band == dragBand_) return;
  dragBand_ = band;
  PublishToolState();
}

void CWPlotSpgmWndw::OnMouseUp(CWPoint point) {
  const bool hadReadout = readout_.has_value();
  readout_.reset();
  if (drag_ == SpgmDrag::None) {
    if (hadReadout) PublishToolState();
    return;
  }
  if (CWPlotToolView::Contains(imageRect_, point)) dragLast_ = point;
  ZoomTo(dragStart_, dragLast_);
}

void CWPlotSpgmWndw::ZoomTo(CWPoint start, CWPoint end) {
  const SpgmDrag drag = drag_;
  drag_ = SpgmDrag::None;
  try {
    const CJAltTDSpgm& grid = builder_.GetSpgm();
    // Each end snaps to its nearest cell of the result, which keeps it inside the result's ranges.
    const auto cellOf = [&](CWPoint point) {
      const auto [t, f] = PixelToTimeFreq(point);
      std::pair<double, double> cell;
      static_cast<void>(grid.GetValue(t, f, &cell.first, &cell.second, true));
      return cell;
    };
    const auto [ta, fa] = cellOf(start);
    const auto [tb, fb] = cellOf(end);
    if (drag == SpgmDrag::Time || drag == SpgmDrag::Both) {
      values_.autoTimeRange = false;
      startTimeSec_ = std::min(ta, tb);
      values_.timeRangeSec = std::max(ta, tb) - startTimeSec_;
    }
    if (drag == SpgmDrag::Freq || drag == SpgmDrag::Both) {
      values_.autoFreqLimits = false;
      values_.startFreqHz = std::min(fa, fb);
      values_.stopFreqHz = std::max(fa, fb);
    }
  } catch (CJError& error) {
    error.AddToCallStack("CWPlotSpgmWndw::OnLButtonUp");
    ReportError(error);
    PublishToolState();
    return;
  }
  RecomputeAndShow("CWPlotSpgmWndw::OnLButtonUp");
}
