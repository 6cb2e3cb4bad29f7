#include "plots/CWPlotPersSpecWndw.h"

#include <QPicture>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayFDList.h"
#include "core/CJSnapshot.h"
#include "core/ReportError.h"
#include "plots/CJAxisScale.h"
#include "plots/CWColors.h"
#include "plots/CWPlot2D.h"
#include "plots/CWPlot2DToolWndw.h"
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
constexpr int kPersPowerLabelGap = 3;
constexpr int kPersFreqLabelMargin = 50;
constexpr int kPersFreqLabelHeight = 40;
constexpr int kPersPowerLabelWidth = 71;

struct PersToolbarButton {
  int id;  // 0: separator
  const char* tooltip;
};
constexpr std::array<PersToolbarButton, 4> kPersToolbar{{
    {PERS_CMD_LOCATION_TOOL, "Location Tool"},
    {0, ""},
    {PERS_CMD_VERT_ZOOM_TOOL, "Vertical Axis Zoom Tool"},
    {PERS_CMD_AXES_LIMITS, "Axes Limits..."},
}};

bool PersDiffersBy(double a, double b, double tolerance) { return std::abs(a - b) > tolerance; }

}  // namespace

CWPlotPersSpecWndw::CWPlotPersSpecWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWWindowCore(entry, viewPort) {
  const CJRect client = ClientRect();
  SetImageSize(std::max(client.Height() - kImageMarginY, kMinImageSize),
               std::max(client.Width() - kImageMarginX, kMinImageSize));
}

CWPlotPersSpecWndw::~CWPlotPersSpecWndw() = default;

// ---- Data and computation -----------------------------------------------------------------------------

void CWPlotPersSpecWndw::SetInputData(CJSnapshot<CJCArrayTD> block) {
  try {
    if (!block) throw CJError(QERR_NULL_INPUT);
    block_ = std::move(block);
  }
  CJ_RETHROW_WITH("CWPlotPersSpecWndw::SetInputData")
}

void CWPlotPersSpecWndw::FitSettingsToBlock() {
  const double halfRate = block_->GetSampleRate() / 2.0;
  const double bandwidth = block_->GetBandwidth();
  if (values_.autoFreqLimits) {
    if (block_->IsComplex()) {
      startFreqHz_ = bandwidth > 0.0 ? -bandwidth / 2.0 : -halfRate;
      stopFreqHz_ = bandwidth > 0.0 ? bandwidth / 2.0 : halfRate;
    } else {
      startFreqHz_ = 0.0;
      stopFreqHz_ = bandwidth > 0.0 ? bandwidth : halfRate;
    }
  } else if (std::isfinite(values_.startFreqHz) && std::isfinite(values_.stopFreqHz) &&
             values_.stopFreqHz > values_.startFreqHz) {
    startFreqHz_ = values_.startFreqHz;
    stopFreqHz_ = values_.stopFreqHz;
  } else {
    startFreqHz_ = -halfRate;
    stopFreqHz_ = halfRate;
  }
  // NaN is no RBW either.
  if (!(values_.rbwHz > 0.0) || !std::isfinite(values_.rbwHz)) values_.autoRBW = true;
  values_.numSpectra = std::max(values_.numSpectra, 1);
}

void CWPlotPersSpecWndw::Compute() {
  try {
    if (!block_ || block_->GetNumPoints() <= 0) return;
    FitSettingsToBlock();
    spectra_.SetAutoFreqLimitsOn(false);
    spectra_.SetFreqLimits(startFreqHz_, stopFreqHz_);
    spectra_.SetAutoRBWOn(values_.autoRBW);
    if (!values_.autoRBW) spectra_.SetRBW(values_.rbwHz);
    spectra_.SetNumSpectra(values_.numSpectra);
    spectra_.SetAutoNumFreqsOn(false);
    spectra_.SetNumFreqs(plot_.GetWidth());
    spectra_.SetInput(block_.get());
    spectra_.Compute();
    actualRBWHz_ = spectra_.GetRBW();
    if (values_.autoRBW) values_.rbwHz = actualRBWHz_;
    startFreqHz_ = spectra_.GetStartFreq();
    stopFreqHz_ = spectra_.GetStopFreq();
    const CJFArrayFDList* output = spectra_.GetOutput();
    if (output != nullptr && output->GetNumItems() > 0) AddSpectra(*output);
  }
  CJ_RETHROW_WITH("CWPlotPersSpecWndw::Compute")
}

void CWPlotPersSpecWndw::AddSpectra(const CJFArrayFDList& spectra) {
  const bool scaleUsable = std::isfinite(values_.powerScaleMindBm) && std::isfinite(values_.powerScaleMaxdBm) &&
                           values_.powerScaleMaxdBm > values_.powerScaleMindBm + kPersMinScaleSpandB;
  if (!scaleUsable) {
    values_.powerScaleMindBm = kPersDefaultScaleMindBm;
    values_.powerScaleMaxdBm = kPersDefaultScaleMaxdBm;
  }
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
  centerFreqHz_ = block_->GetCenterFreq();
  hasData_ = true;
}

void CWPlotPersSpecWndw::RecomputeAndShow(const std::string& handler) {
  try {
    Compute();
  } catch (CJError& error) {
    error.AddToCallStack(handler);
    ReportError(error);
  }
  Redraw();
}

void CWPlotPersSpecWndw::SetImageSize(int height, int width) {
  if (height <= 0 || width <= 0) return;
  imageRect_ = CJRect{kImageLeft, kImageTop, kImageLeft + width, kImageTop + height};
  plot_.SetSize(width, height);
  freqLabelRect_ = CJRect{imageRect_.left - kPersFreqLabelMargin, imageRect_.bottom,
                          imageRect_.right + kPersFreqLabelMargin, imageRect_.bottom + kPersFreqLabelHeight};
  powerLabelRect_ = CJRect{imageRect_.left - kPersPowerLabelWidth, imageRect_.top, imageRect_.left - 1,
                           imageRect_.bottom};
  Redraw();
}

void CWPlotPersSpecWndw::ResetPersistence() {
  plot_.ResetPlot();
  Redraw();
}

void CWPlotPersSpecWndw::OnClientResized() {
  const CJRect client = ClientRect();
  SetImageSize(std::max(client.Height() - kImageMarginY, kMinImageSize),
               std::max(client.Width() - kImageMarginX, kMinImageSize));
  RecomputeAndShow("CWPlotPersSpecWndw::OnSize");
}

// ---- Dialog -------------------------------------------------------------------------------------------

void CWPlotPersSpecWndw::ApplyDialogValues(const CJPlotPersSpecValues& answer) {
  CJPlotPersSpecValues& v = values_;
  bool changed = answer.autoFreqLimits != v.autoFreqLimits || answer.autoRBW != v.autoRBW;
  v.autoFreqLimits = answer.autoFreqLimits;
  v.autoRBW = answer.autoRBW;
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
  if (changed) plot_.ResetPlot();
  RecomputeAndShow("CWPlotPersSpecWndw::DoSettingsDialog");
}

void CWPlotPersSpecWndw::ShowToolbar(bool show) {
  if (show == IsToolbarVisible()) return;
  CWWindowCore::ShowToolbar(show);
  PublishToolState();
}

// ---- Drawing ------------------------------------------------------------------------------------------

int CWPlotPersSpecWndw::BackgroundColor() const { return screenColors_ ? COLOR_BLACK : COLOR_WHITE; }

int CWPlotPersSpecWndw::TextColor() const { return screenColors_ ? COLOR_LIGHT_GREY : COLOR_BLACK; }

void CWPlotPersSpecWndw::Paint(CWDrawSurface& surface, const CJRect& client, bool printing) {
  // The printer gets the paper colours; the screen's come back afterwards.
  const bool screenColors = screenColors_;
  if (printing) screenColors_ = false;
  surface.FillRect(client, CWColors::GetRGBColor(BackgroundColor()));
  DrawAll(surface);
  screenColors_ = screenColors;
  if (!printing) PublishToolState();
}

int CWPlotPersSpecWndw::GetExportWidth() const { return freqLabelRect_.right + 1; }

int CWPlotPersSpecWndw::GetExportHeight() const {
  return std::max(freqLabelRect_.bottom, kRBWTextRect.bottom) + 1;
}

QImage CWPlotPersSpecWndw::RenderExportImage() {
  return RenderSpectrumImageExport(GetExportWidth(), GetExportHeight(), CWColors::GetRGBColor(BackgroundColor()),
                                   [this](CWDrawSurface& surface) { DrawAll(surface); });
}

QPicture CWPlotPersSpecWndw::RecordPrintPicture() {
  return RecordSpectrumImagePicture(GetExportWidth(), GetExportHeight(),
                                    [this](CWDrawSurface& surface, const CJRect& page) { Paint(surface, page, true); });
}

void CWPlotPersSpecWndw::DrawAll(CWDrawSurface& surface) {
  if (!hasData_) return;
  const CWColorRef text = CWColors::GetRGBColor(TextColor());
  if (plot_.IsDrawn()) plot_.Draw(surface, imageRect_.left, imageRect_.top);
  DrawSpectrumImageFreqAxis(surface, imageRect_, freqLabelRect_, centerFreqHz_ + plot_.GetStartFreq(),
                            centerFreqHz_ + plot_.GetStopFreq(), gridOn_, text);
  DrawPowerAxis(surface, text);
  DrawSpectrumImageTexts(surface, kRBWTextRect, kSpanTextRect, actualRBWHz_,
                         plot_.GetStopFreq() - plot_.GetStartFreq(), text);
}

void CWPlotPersSpecWndw::DrawPowerAxis(CWDrawSurface& surface, CWColorRef text) {
  const CJAxisLabel title = CJAxisScale::MakeAxisLabel(AXIS_TYPE::MagnitudedBm, 0.0, 0.0);
  surface.DrawText(CWPoint{powerLabelRect_.left, (powerLabelRect_.top + powerLabelRect_.bottom) / 2}, title.text,
                   kSpectrumImageTurnedFont, CWTextAlign{CWHAlign::Center, CWVAlign::Top}, text);
  const int h = imageRect_.Height();
  const int step = SpectrumImageTickStep(h, 80, 130, 230);
  const int halfAscent = surface.GetFontMetrics(kSpectrumImageFont).ascent / 2;
  const double low = plot_.GetPowerMin();
  const double high = plot_.GetPowerMax();
  for (int k = 0; k <= 10; k += step) {
    const int y = imageRect_.top + (10 - k) * h / 10;
    if (gridOn_) surface.DrawLine(CWPoint{imageRect_.left, y}, CWPoint{imageRect_.right, y}, kSpectrumImageGridPen);
    surface.DrawText(CWPoint{powerLabelRect_.right - kPersPowerLabelGap, y + halfAscent},
                     FormatSpectrumImageValue(2, low + k * (high - low) / 10.0), kSpectrumImageFont,
                     CWTextAlign{CWHAlign::Right, CWVAlign::Baseline}, text);
  }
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

std::vector<int> CWPlotPersSpecWndw::CheckedCommands() const {
  std::vector<int> checked;
  if (gridOn_) checked.push_back(PERS_CMD_GRID_ON);
  checked.push_back(screenColors_ ? PERS_CMD_SCREEN_SCHEME : PERS_CMD_PAPER_SCHEME);
  return checked;
}

void CWPlotPersSpecWndw::OnCommand(int id) {
  switch (id) {
    case PERS_CMD_GRID_ON: gridOn_ = !gridOn_; break;
    case PERS_CMD_SCREEN_SCHEME: screenColors_ = true; break;
    case PERS_CMD_PAPER_SCHEME: screenColors_ = false; break;
    case PERS_CMD_RESET_PERSISTENCE: ResetPersistence(); return;
    case PERS_CMD_SHOW_HIDE_TOOLBAR: ShowToolbar(!IsToolbarVisible()); return;
    case PERS_CMD_LOCATION_TOOL: tool_ = CWPersTool::Location; PublishToolState(); return;
    case PERS_CMD_VERT_ZOOM_TOOL: tool_ = CWPersTool::VertZoom; PublishToolState(); return;
    case PERS_CMD_COPY_IMAGE: CopyImage(); return;
    default: return;  // the widget's flows: save, print and settings need the user first
  }
  Redraw();
}

CWPlotToolView CWPlotPersSpecWndw::ToolView() const {
  CWPlotToolView view;
  view.toolbarVisible = IsToolbarVisible();
  const int checkedId = tool_ == CWPersTool::Location ? PERS_CMD_LOCATION_TOOL : PERS_CMD_VERT_ZOOM_TOOL;
  for (const PersToolbarButton& button : kPersToolbar) {
    view.buttons.push_back({button.id, button.tooltip, button.id != 0, button.id != 0 && button.id == checkedId});
  }
  view.toolMode = tool_ == CWPersTool::Location ? PLOT_TOOL_LOCATION : PLOT_TOOL_VERT_ZOOM;
  view.plotArea = imageRect_;
  if (zooming_) view.dragBand = dragBand_;
  view.readout = readout_;
  view.readoutBox = readoutBox_;
  return view;
}

void CWPlotPersSpecWndw::PublishToolState() {
  PublishMenu();
  PublishTool(ToolView());
}

// ---- Mouse --------------------------------------------------------------------------------------------

CWPersSpecValue CWPlotPersSpecWndw::PixelToValue(CWPoint point) const {
  if (!CWPlotToolView::Contains(imageRect_, point)) return {};
  const int lastColumn = std::max(imageRect_.Width() - 1, 1);
  const int lastRow = std::max(imageRect_.Height() - 1, 1);
  const double start = plot_.GetStartFreq();
  const double stop = plot_.GetStopFreq();
  const float low = plot_.GetPowerMin();
  const float high = plot_.GetPowerMax();
  CWPersSpecValue value;
  value.freqHz = start + (point.x - imageRect_.left) * (stop - start) / lastColumn;
  value.powerdBm = low + static_cast<float>(imageRect_.bottom - point.y - 1) * (high - low) / static_cast<float>(lastRow);
  return value;
}

CWPoint CWPlotPersSpecWndw::NearestImagePoint(CWPoint point) const {
  return CWPoint{std::clamp(point.x, imageRect_.left, imageRect_.right - 1),
                 std::clamp(point.y, imageRect_.top, imageRect_.bottom - 1)};
}

bool CWPlotPersSpecWndw::CanUseTools(CWPoint point) const {
  return plot_.IsDrawn() && CWPlotToolView::Contains(imageRect_, point);
}

void CWPlotPersSpecWndw::OnMouseDown(CWPoint point) {
  if (!CanUseTools(point)) return;
  if (tool_ == CWPersTool::Location) {
    const CWPersSpecValue value = PixelToValue(point);
    CWPlot2DValueReadout readout;
    readout.xValue = value.freqHz + centerFreqHz_;
    readout.xAxisType = AXIS_TYPE::Frequency;
    readout.yValue = value.powerdBm;
    readout.yAxisType = AXIS_TYPE::MagnitudedBm;
    const CJRect& box = CWPlot2DValueReadout::kInitialRect;
    const CWPoint at = readout.ShowAtPoint(point.x, point.y, box.Width(), box.Height(), GetImageHeight());
    readout_ = readout;
    readoutBox_ = CJRect{at.x, at.y, at.x + box.Width(), at.y + box.Height()};
  } else {
    zooming_ = true;
    dragStart_ = dragLast_ = point;
    dragBand_ = CJRect{point.x, point.y, point.x + 1, point.y + 1};
  }
  PublishToolState();
}

void CWPlotPersSpecWndw::OnMouseMove(CWPoint point) {
  const bool inside = CWPlotToolView::Contains(imageRect_, point);
  if (readout_ && !inside) {
    readout_.reset();
    PublishToolState();
    return;
  }
  if (!zooming_ || !inside) return;
  dragLast_ = point;
  const CJRect band = CWPlot2DToolWndw::DragBand(dragBand_, dragStart_, point, PLOT_TOOL_VERT_ZOOM);
  if (band == dragBand_) return;
  dragBand_ = band;
  PublishToolState();
}

void CWPlotPersSpecWndw::OnMouseUp(CWPoint point) {
  const bool hadReadout = readout_.has_value();
  readout_.reset();
  if (!zooming_) {
    if (hadReadout) PublishToolState();
    return;
  }
  // A release outside the image takes the image's nearest row.
  ZoomTo(dragStart_, NearestImagePoint(point));
}

void CWPlotPersSpecWndw::ZoomTo(CWPoint start, CWPoint end) {
  zooming_ = false;
  const float a = PixelToValue(start).powerdBm;
  const float b = PixelToValue(end).powerdBm;
  double low = std::min(a, b);
  double high = std::max(a, b);
  CWPlot2D::RoundAxisLimits(low, high, high - low > kPersWideZoomdB ? kPersWideZoomStepdB : 0.0);
  values_.powerScaleMindBm = static_cast<float>(low);
  values_.powerScaleMaxdBm = static_cast<float>(high);
  plot_.ResetPlot();
  RecomputeAndShow("CWPlotPersSpecWndw::OnLButtonUp");
}
