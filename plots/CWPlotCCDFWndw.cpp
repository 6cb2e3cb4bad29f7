/*
 * Turns a block of complex samples into power statistics relative to the block's own average and
 * plots them as percent of time. SetData only stores the block; ComputeCCDF must run before
 * DrawPlot shows anything of it. The density histogram is the source of the other two, and the
 * bins of the CCDF also serve as the grid on which the marker stands. ApplyPowerRange runs the
 * computing and the drawing in one go, while the save commands write the density or the cumulative
 * histogram.
 */
#include "plots/CWPlotCCDFWndw.h"

#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJDArray.h"
#include "core/CJError.h"
#include "core/ReportError.h"

namespace {

constexpr CJCCDFPowerRange kCCDFAutomaticRange{true, -10.0F, 10.0F, 0.1F};
constexpr float kCCDFPowerFloordB = -200.0F;
constexpr float kCCDFPercent = 100.0F;
constexpr double kCCDFPercentMin = 0.001;
constexpr double kCCDFPercentMax = 100.0;
constexpr char kCCDFNoDataMessage[] = "There is no PDF data to save.";

}  // namespace

CWPlotCCDFWndw::CWPlotCCDFWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWPlot2DToolWndw(entry, viewPort) {
  xAxisType = AXIS_TYPE::PowerAboveAverage;
  yAxisType = AXIS_TYPE::PercentTime;
  logY = true;
  logX = false;
  // The y axis stays at five decades, 0.001 to 100 percent, whatever the data; x is scaled to the
  // bins when the CCDF is loaded.
  autoScaleY = false;
  yMin = kCCDFPercentMin;
  yMax = kCCDFPercentMax;
}

void CWPlotCCDFWndw::SetData(CJSnapshot<CJCArrayTD> block) { input_ = std::move(block); }

// Needs all three histograms to exist, so ComputeCCDF creates them before its first early return.
void CWPlotCCDFWndw::EmptyStatistics() {
  pdf_->Clear();
  cdf_->Clear();
  ccdf_->Clear();
}

void CWPlotCCDFWndw::ResolvePowerRange() {
  const CJCCDFPowerRange& r = range_;
  const bool usable = r.incrementdB > 0.0F && std::isfinite(r.incrementdB) && std::isfinite(r.startdB) && std::isfinite(r.stopdB);
  const float steps = usable ? std::round((r.stopdB - r.startdB) / r.incrementdB) : 0.0F;
  // The test is written as a negation so that a step count that is no number also falls back. The
  // automatic range has (10 - -10) / 0.1 = 200 steps; a stop below the start gives a negative
  // count and is replaced too.
  if (r.automatic || !(steps >= 1.0F && steps <= static_cast<float>(kMaxPowerSteps))) range_ = kCCDFAutomaticRange;
}

void CWPlotCCDFWndw::ComputeCCDF() {
  try {
    // The histograms are made once and then refilled, so pointers handed out by the getters stay
    // valid when a new block is computed.
    if (!pdf_) pdf_ = std::make_unique<CJHistArray>();
    if (!cdf_) cdf_ = std::make_unique<CJHistArray>();
    if (!ccdf_) ccdf_ = std::make_unique<CJHistArray>();
    const int n = input_ ? input_->GetNumPoints() : 0;
    if (n == 0) {
      EmptyStatistics();
      return;
    }
    // The powers are work for the histogram alone: held beside the block they would be a second copy
    // of it in the window.
    CJFArray powerArray;
    CJFArray powerdBArray;
    float* power = powerArray.SetSizeForOverwrite(n);
    float* powerdB = powerdBArray.SetSizeForOverwrite(n);
    CJArrayMath::MagSqr(input_->GetData(), power, n);
    const float average = CJArrayMath::Sum(power, n) / static_cast<float>(n);
    // Relative to an average of 0 (an all-zero block) or of no number every value would be no number.
    if (!(average > 0.0F) || !std::isfinite(average)) {
      EmptyStatistics();
      return;
    }
    // Dividing by the average puts it at 0 dB: a sample with twice the average power lands at
    // about 3 dB. The floor is there because a sample of zero power has no finite logarithm.
    CJArrayMath::ArrayScalarMult(power, 1.0F / average, n);
    CJArrayMath::LogMagdB10(power, powerdB, n, kCCDFPowerFloordB);

    // The range is settled before the bins are laid out, and only for a block that has statistics;
    // an empty block leaves an unusable range as it is.
    ResolvePowerRange();
    pdf_->SetLinearBins(range_.startdB, range_.stopdB, range_.incrementdB);
    pdf_->MakeHistogram(powerdBArray);
    // The cumulative forms start from copies, so the density stays intact for saving. Only the
    // CCDF is scaled to percent; the CDF is saved without that factor.
    cdf_->Set(*pdf_);
    cdf_->MakeCDF();
    ccdf_->Set(*pdf_);
    ccdf_->MakeCCDF();
    ccdf_->ScaleProbabilities(kCCDFPercent);
  }
  CJ_RETHROW_WITH("CWPlotCCDFWndw::ComputeCCDF")
}

bool CWPlotCCDFWndw::LoadCCDF() {
  if (!ccdf_ || ccdf_->GetNumBins() == 0) return false;
  SetNumDatasets(1);
  const std::unique_ptr<CJDArray> bins = ccdf_->MakeCopyOfBins();
  const std::unique_ptr<CJFArray> percent = ccdf_->MakeCopyOfBinProbabilities();
  SetDatasetData(bins->GetData(), percent->GetData(), ccdf_->GetNumBins(), 1);
  autoScaleX = true;
  return true;
}

void CWPlotCCDFWndw::DrawPlot() {
  try {
    if (LoadCCDF()) Redraw();
  }
  CJ_RETHROW_WITH("CWPlotCCDFWndw::DrawPlot")
}

void CWPlotCCDFWndw::ApplyPowerRange(const CJCCDFPowerRange& range) {
  try {
    range_ = range;
    ComputeCCDF();
    DrawPlot();
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlotCCDFWndw::OnPopupMenuCCDFDialog");
  }
}

// Any command other than the CDF one selects the density histogram.
bool CWPlotCCDFWndw::CheckHistogramToSave(int command) {
  const CJHistArray* histogram = command == PLOT_CMD_SAVE_CDF_DATA ? cdf_.get() : pdf_.get();
  if (histogram && histogram->GetNumBins() > 0) return true;
  ReportErrorWith(CJError(kCCDFNoDataMessage), command == PLOT_CMD_SAVE_CDF_DATA
                                                   ? "CWPlotCCDFWndw::OnPopupMenuSaveCDFData"
                                                   : "CWPlotCCDFWndw::OnPopupMenuSavePDFData");
  return false;
}

void CWPlotCCDFWndw::SaveHistogram(int command, const std::filesystem::path& fileName) {
  // Checked here as well, since a block computed after an earlier check may have emptied the
  // histograms.
  if (!CheckHistogramToSave(command)) return;
  const bool cdf = command == PLOT_CMD_SAVE_CDF_DATA;
  try {
    (cdf ? cdf_ : pdf_)->WriteToTxtFile(fileName);
  } catch (CJError& error) {
    ReportErrorWith(error, cdf ? "CWPlotCCDFWndw::OnPopupMenuSaveCDFData" : "CWPlotCCDFWndw::OnPopupMenuSavePDFData");
  }
}

std::vector<CWMenuItem> CWPlotCCDFWndw::PopupMenu() const {
  std::vector<CWMenuItem> items = CWPlot2DToolWndw::PopupMenu();
  const CWMenuItem separator{0, {}, CWMenuAction::Separator, {}};
  items.push_back(separator);
  items.push_back({PLOT_CMD_CCDF_POWER_RANGE, "Power Range...", CWMenuAction::Command, {}});
  items.push_back(separator);
  items.push_back({PLOT_CMD_SAVE_PDF_DATA, "Save PDF Data...", CWMenuAction::Command, {}});
  items.push_back({PLOT_CMD_SAVE_CDF_DATA, "Save CDF Data...", CWMenuAction::Command, {}});
  return items;
}

void CWPlotCCDFWndw::OnCommand(int command) {
  // Only the marker switch is handled here. Switching off redraws at once so that the marker
  // disappears.
  if (command != PLOT_CMD_MARKER_ON_OFF) {
    CWPlot2DToolWndw::OnCommand(command);
    return;
  }
  // Switched on, the marker shows with the next drawing.
  markerOn = !markerOn;
  if (markerOn) {
    PublishToolState();
  } else {
    Redraw();
  }
}

bool CWPlotCCDFWndw::MarkerBin(int step, int& bin) const {
  if (!input_ || !ccdf_ || ccdf_->GetNumBins() == 0) return false;
  // With a start of -10, a width of 0.1 and the marker at -9.72, the offset 2.8 rounds to bin 3,
  // and a step of 1 gives bin 4.
  const double position = std::round((markerX - ccdf_->GetStartBin()) / ccdf_->GetBinWidth()) + step;
  // The range is tested on the double, because converting an infinite or too large value to int is
  // undefined. The result -1 means off either end, which callers must tell apart from a return of
  // false.
  bin = std::isfinite(position) && position >= 0.0 && position < ccdf_->GetNumBins() ? static_cast<int>(position) : -1;
  return true;
}

// The bin must come from MarkerBin and not be negative, as it indexes the probabilities directly.
void CWPlotCCDFWndw::PlaceMarkerOnBin(int bin) {
  markerX = ccdf_->GetStartBin() + bin * ccdf_->GetBinWidth();
  markerY = ccdf_->GetProbabilities()[static_cast<std::size_t>(bin)];
}

void CWPlotCCDFWndw::SnapMarkerToData() {
  int bin = 0;
  if (!markerOn || !MarkerBin(0, bin)) return;
  if (bin < 0) {
    markerOn = false;
    return;
  }
  PlaceMarkerOnBin(bin);
}

bool CWPlotCCDFWndw::OnKeyDown(CWPlotKey key) {
  if (!markerOn) return false;
  // Keys other than the two arrows step by 0, which puts the marker back on its nearest bin. A
  // step past the first or last bin switches the marker off.
  const int step = key == CWPlotKey::LeftArrow ? -1 : key == CWPlotKey::RightArrow ? 1 : 0;
  int bin = 0;
  if (!MarkerBin(step, bin)) return true;
  if (bin < 0) {
    markerOn = false;
    PublishToolState();
    return true;
  }
  PlaceMarkerOnBin(bin);
  Redraw();
  return true;
}

void CWPlotCCDFWndw::SetAxesLimits(const CJAxesLimits& limits) {
  if (!limits.yAuto) {
    // The limits arrive in the unit shown on the axis and are compared in data units. A refusal
    // returns before the base class is called, so the x limits of the same request are dropped
    // with them.
    const double minimum = limits.ySecond * yUnitDivisor;
    const double maximum = limits.yMax * yUnitDivisor;
    if (!(minimum > 0.0) || !(minimum < maximum)) return;
  }
  CWPlot2DToolWndw::SetAxesLimits(limits);
}
