#include "plots/CWPlotSAWndwAlt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJDArray.h"
#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "core/ReportError.h"

namespace {

constexpr int kSpectrumDefaultNumFreqs = 501;
constexpr int kSpectrumDefaultNumAvgs = 100;
constexpr double kSpectrumDefaultYMindBm = -80.0;
constexpr double kSpectrumDefaultYMaxdBm = 20.0;
// A resolution bandwidth or span in Hz shows no finer digit than this.
constexpr int kMostHzDecimals = 6;
// Baselines of the three read-out lines, pixels above the bottom of the drawing rectangle.
constexpr std::array<int, 3> kPiBLineRisePx{28, 16, 4};

template <typename... Args>
std::string FormatSpectrumText(const char* format, Args... args) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), format, args...);
  return text.data();
}

// "<name>|<value>|<unit>" with GHz, MHz and kHz from their thresholds on, else Hz; with decimals
// decimals, and in Hz at least those of the value's first two digits, so that a resolution bandwidth
// of 0.3 Hz does not read 0 Hz, nor a span of 12.5 Hz 12 Hz.
std::string SpectrumNotation(const char* name, double hz, int decimals) {
  struct Step {
    double scale;
    const char* unit;
  };
  static constexpr Step kSteps[] = {{1e9, "GHz"}, {1e6, "MHz"}, {1e3, "kHz"}};
  for (const Step& step : kSteps) {
    if (hz >= step.scale) return FormatSpectrumText("%s|%.*lf|%s", name, decimals, hz / step.scale, step.unit);
  }
  const int firstTwoDigits = hz > 0.0 ? 1 - static_cast<int>(std::floor(std::log10(hz))) : 0;
  return FormatSpectrumText("%s|%.*lf|Hz", name, std::clamp(firstTwoDigits, decimals, kMostHzDecimals), hz);
}

std::string CenterFrequencyText(double hz) {
  if (hz >= 1e9) return FormatSpectrumText("CF %.6lf GHz", hz / 1e9);
  if (hz >= 1e6) return FormatSpectrumText("CF %.6lf MHz", hz / 1e6);
  return FormatSpectrumText("CF %.3lf kHz", hz / 1e3);
}

std::string BandwidthText(double hz) {
  if (hz >= 1e6) return FormatSpectrumText("BW %.4lf MHz", hz / 1e6);
  if (hz >= 1e3) return FormatSpectrumText("BW %.4lf kHz", hz / 1e3);
  return FormatSpectrumText("BW %.0lf Hz", hz);
}

}  // namespace

CWPlotSAWndwAlt::CWPlotSAWndwAlt(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWPlot2DToolWndw(entry, viewPort) {
  avgSpectrum_.SetAutoFreqLimitsOn(true);
  avgSpectrum_.SetAutoNumFreqsOn(false);
  avgSpectrum_.SetNumFreqs(kSpectrumDefaultNumFreqs);
  // Also the automatic count: a small RBW from a settings file would ask for millions of points.
  avgSpectrum_.SetMaxNumFreqs(CJSpectrumSettings::kMaxShownNumFreqs);
  avgSpectrum_.SetAutoRBWOn(true);
  avgSpectrum_.SetAutoNumAvgsOn(true);
  avgSpectrum_.SetNumAvgs(kSpectrumDefaultNumAvgs);
  acprBands_.SetSize(kNumACPRSets);
  pibBands_.SetSize(kNumPiBBands);
  autoScaleY = false;
  yMin = kSpectrumDefaultYMindBm;
  yMax = kSpectrumDefaultYMaxdBm;
}

CWPlotSAWndwAlt::~CWPlotSAWndwAlt() = default;

// ---- Data and computing ------------------------------------------------------------------------------

void CWPlotSAWndwAlt::SetData(CJSnapshot<CJCArrayTD> block) {
  if (block && block->GetNumPoints() > 0) {
    input_ = std::move(block);
    return;
  }
  ClearSpectrum();
}

void CWPlotSAWndwAlt::ClearSpectrum() {
  input_.reset();
  spectrum_.reset();
  blocks.RemoveAll();
  ClearDatasets();
}

void CWPlotSAWndwAlt::ComputeSpectrum() {
  if (!input_) return;
  try {
    ComputeAveragedSpectrum();
    SnapMarkerToData();
    blocks.RemoveAll();
    if (acprOn_) ComputeACPR();
    if (pibOn_) ComputePowerInBand();
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlotSAWndwAlt::ComputeSpectrum");
  } catch (const std::bad_alloc&) {
    ReportError(CJError(QERR_ALLOC, "CWPlotSAWndwAlt::ComputeSpectrum"));
  }
}

void CWPlotSAWndwAlt::ComputeAveragedSpectrum() {
  avgSpectrum_.SetInput(input_.get());
  avgSpectrum_.Compute();
  const CJFArrayFD& watts = *avgSpectrum_.GetOutput();
  if (!spectrum_) spectrum_ = std::make_unique<CJFArrayFD>();
  const int n = watts.GetNumPoints();
  // The array is written in place: its storage is reallocated only when the number of bins changes.
  float* dBm = spectrum_->SetSizeForOverwrite(n);
  CJArrayMath::WattsTodBm(watts.GetData(), dBm, n);
  spectrum_->SetFreqAxis(watts.GetStartFreq(), watts.GetFreqStep());
  spectrum_->SetFreqOffset(watts.GetFreqOffset());
  spectrum_->SetResolutionBW(watts.GetResolutionBW());
  spectrum_->SetNoiseBW(watts.GetNoiseBW());
}

void CWPlotSAWndwAlt::ComputeACPR() {
  acprMeasurement_.SetNoiseBW(avgSpectrum_.GetNoiseBW());
  acprMeasurement_.SetInputData(avgSpectrum_.GetOutput());
  const double centerHz = (spectrum_->GetStartFreq() + spectrum_->GetStopFreq()) / 2.0;
  const int numSets = std::min(acprBands_.GetSize(), kNumACPRSets);
  for (int i = 0; i < numSets; ++i) {
    CJACPRMeasBands& bands = acprBands_.GetItem(i);
    if (!bands.active) continue;
    acprMeasurement_.SetBands(&bands);
    acprMeasurement_.Compute();
    AddACPRBlocks(bands, i, centerHz);
    // The title is text, never a format: appended whole, the position formatted on its own.
    bands.SetName(std::string(GetEntry().title) + FormatSpectrumText(": Band %d", i + 1));
    NewACPRResult(bands);
  }
}

void CWPlotSAWndwAlt::AddACPRBlocks(const CJACPRMeasBands& bands, int position, double centerHz) {
  CWBackgroundBlock block;
  block.shown = true;
  block.color = kACPRBlockColors[static_cast<std::size_t>(position)];
  const auto add = [&](double middleHz, double widthHz, int hatch) {
    block.startX = middleHz - widthHz / 2.0;
    block.stopX = middleHz + widthHz / 2.0;
    block.hatchStyle = hatch;
    blocks.AddItem(&block);
  };
  add(centerHz + bands.centerOffsetHz, bands.centerBWHz, kACPRHatchCenter);
  const double referenceHz = centerHz + (bands.relativeToCenter ? bands.centerOffsetHz : 0.0);
  add(referenceHz - bands.adjOffsetHz, bands.adjBWHz, kACPRHatchAdj);
  add(referenceHz + bands.adjOffsetHz, bands.adjBWHz, kACPRHatchAdj);
  if (bands.adj2On) {
    add(referenceHz - bands.adj2OffsetHz, bands.adj2BWHz, kACPRHatchAdj2);
    add(referenceHz + bands.adj2OffsetHz, bands.adj2BWHz, kACPRHatchAdj2);
  }
  if (bands.extraOn) add(referenceHz + bands.extraOffsetHz, bands.extraBWHz, kACPRHatchExtra);
}

void CWPlotSAWndwAlt::ComputePowerInBand() {
  pibMeasurement_.SetNoiseBW(avgSpectrum_.GetNoiseBW());
  pibMeasurement_.SetInputData(avgSpectrum_.GetOutput());
  pibMeasurement_.SetBandList(&pibBands_);
  pibMeasurement_.Compute();
  const int numBlocks = std::min(pibBands_.GetSize(), kNumPiBBands);
  for (int i = 0; i < numBlocks; ++i) {
    const CJPiBMeasBand& band = pibBands_.GetItem(i);
    if (!band.on) continue;
    const double center = band.spectrumCenterHz + band.offsetHz;
    CWBackgroundBlock block;
    block.shown = true;
    block.startX = center - band.bandwidthHz / 2.0;
    block.stopX = center + band.bandwidthHz / 2.0;
    block.color = kPiBBlockColors[static_cast<std::size_t>(i)];
    block.hatchStyle = 0;
    blocks.AddItem(&block);
  }
}

// ---- Drawing -----------------------------------------------------------------------------------------

void CWPlotSAWndwAlt::DrawPlot() {
  if (!spectrum_ || spectrum_->GetNumPoints() == 0) return;
  try {
    const std::unique_ptr<CJDArray> frequencies = spectrum_->MakeCopyOfFreq();
    SetNumDatasets(1);
    SetDatasetData(frequencies->GetData(), spectrum_->GetData(), spectrum_->GetNumPoints(), 1);
    xAxisType = AXIS_TYPE::Frequency;
    yAxisType = AXIS_TYPE::MagnitudedBm;
    logX = logY = false;
    autoScaleX = true;
    topLeftNotationOn = true;
    bottomLeftNotationOn = true;
    SetTopLeftNotation(SpectrumNotation("RBW", spectrum_->GetResolutionBW(), 1));
    SetBottomLeftNotation(SpectrumNotation("Span", spectrum_->GetStopFreq() - spectrum_->GetStartFreq(), 2));
    Redraw();
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlotSAWndwAlt::DrawPlot");
  } catch (const std::bad_alloc&) {
    ReportError(CJError(QERR_ALLOC, "CWPlotSAWndwAlt::DrawPlot"));
  }
}

std::vector<std::string> CWPlotSAWndwAlt::PiBLines(int band) const {
  const CJPiBMeasBand& item = pibBands_.GetItem(band);
  std::vector<std::string> lines{CenterFrequencyText(item.spectrumCenterHz + item.offsetHz),
                                 BandwidthText(item.bandwidthHz)};
  if (item.valid) lines.push_back(FormatSpectrumText("%.1f dBm", static_cast<double>(item.powerdBm)));
  return lines;
}

void CWPlotSAWndwAlt::PaintPiB(CWDrawSurface& surface) {
  if (!pibOn_) return;
  try {
    const int numBands = std::min(pibBands_.GetSize(), kNumPiBBands);
    for (int i = 0; i < numBands; ++i) {
      const bool first = i == 0;
      const CWTextAlign align{first ? CWHAlign::Left : CWHAlign::Right, CWVAlign::Baseline};
      const int x = first ? plotArea.left : plotArea.right;
      const CWColorRef color = CWColors::GetRGBColor(kPiBTextColors[static_cast<std::size_t>(i)]);
      const std::vector<std::string> lines = PiBLines(i);
      for (std::size_t j = 0; j < lines.size(); ++j) {
        surface.DrawText({x, drawRect.bottom - kPiBLineRisePx[j]}, lines[j], textFont, align, color);
      }
    }
    if (numBands < kNumPiBBands || !pibBands_.GetItem(0).valid || !pibBands_.GetItem(1).valid) return;
    const double delta =
        static_cast<double>(pibBands_.GetItem(0).powerdBm) - static_cast<double>(pibBands_.GetItem(1).powerdBm);
    const CWTextAlign centred{CWHAlign::Center, CWVAlign::Baseline};
    const int x = (plotArea.left + plotArea.right) / 2;
    const CWColorRef red = CWColors::GetRGBColor(COLOR_RED);
    surface.DrawText({x, drawRect.bottom - kPiBLineRisePx[1]}, "Delta", textFont, centred, red);
    surface.DrawText({x, drawRect.bottom - kPiBLineRisePx[2]}, FormatSpectrumText("%.1f dB", delta), textFont,
                     centred, red);
  }
  CJ_RETHROW_WITH("CWPlotSAWndwAlt::PaintPiB")
}

// ---- Marker ------------------------------------------------------------------------------------------

long CWPlotSAWndwAlt::NearestBin(double x) const {
  return std::lround((x - spectrum_->GetStartFreq()) / spectrum_->GetFreqStep());
}

void CWPlotSAWndwAlt::PlaceMarkerAtBin(long bin) {
  markerX = spectrum_->GetStartFreq() + static_cast<double>(bin) * spectrum_->GetFreqStep();
  markerY = spectrum_->GetData()[bin];
}

void CWPlotSAWndwAlt::SnapMarkerToData() {
  if (!markerOn || !spectrum_ || spectrum_->GetNumPoints() == 0) return;
  const long bin = NearestBin(markerX);
  if (bin < 0 || bin >= spectrum_->GetNumPoints()) {
    markerOn = false;
    return;
  }
  PlaceMarkerAtBin(bin);
}

bool CWPlotSAWndwAlt::OnKeyDown(CWPlotKey key) {
  if (!markerOn) return false;
  if (key == CWPlotKey::Other || !spectrum_ || spectrum_->GetNumPoints() == 0) return true;
  const long last = spectrum_->GetNumPoints() - 1;
  const long step = key == CWPlotKey::LeftArrow ? -1 : 1;
  PlaceMarkerAtBin(std::clamp(NearestBin(markerX) + step, 0L, last));
  Redraw();
  return true;
}

// ---- Commands and dialogs ----------------------------------------------------------------------------

std::vector<CWMenuItem> CWPlotSAWndwAlt::PopupMenu() const {
  std::vector<CWMenuItem> menu = CWPlot2DToolWndw::PopupMenu();
  const CWMenuItem separator{0, {}, CWMenuAction::Separator, {}};
  menu.push_back(separator);
  menu.push_back({SA_CMD_SPECTRUM_SETTINGS, "Spectrum Settings...", CWMenuAction::Command, {}});
  menu.push_back(separator);
  menu.push_back({SA_CMD_ACPR, "ACPR Measurement...", CWMenuAction::Command, {}});
  menu.push_back({SA_CMD_POWER_IN_BAND, "Power in a Band Measurement...", CWMenuAction::Command, {}});
  menu.push_back({SA_CMD_RESET_AVERAGING, "Reset Measurement Averaging", CWMenuAction::Command, {}});
  return menu;
}

bool CWPlotSAWndwAlt::HandleCommand(int command) {
  switch (command) {
    case SA_CMD_RESET_AVERAGING: ResetMeasurementAveraging(); return true;
    case PLOT_CMD_LOCK_VERT_AXIS:
    case PLOT_CMD_LOCK_HORZ_AXIS: {
      const bool served = CWPlot2DToolWndw::HandleCommand(command);
      if (AnyMeasurementOn()) DrawPlot();
      return served;
    }
    default: return CWPlot2DToolWndw::HandleCommand(command);
  }
}

void CWPlotSAWndwAlt::SetAxesLimits(const CJAxesLimits& limits) {
  CWPlot2DToolWndw::SetAxesLimits(limits);
  if (AnyMeasurementOn()) DrawPlot();
}

void CWPlotSAWndwAlt::ResetMeasurementAveraging() {
  if (acprOn_) acprBands_.ResetResults();
  if (pibOn_) pibBands_.ResetResults();
}

CJSpectrumSettings CWPlotSAWndwAlt::GetSpectrumSettings() const {
  CJSpectrumSettings settings;
  settings.autoFreqLimitsOn = avgSpectrum_.GetAutoFreqLimitsOn();
  settings.startFreq = avgSpectrum_.GetStartFreq();
  settings.stopFreq = avgSpectrum_.GetStopFreq();
  settings.autoNumFreqsOn = avgSpectrum_.GetAutoNumFreqsOn();
  settings.numFreqs = avgSpectrum_.GetNumFreqs();
  settings.autoRBWOn = avgSpectrum_.GetAutoRBWOn();
  settings.rbw = avgSpectrum_.GetRBW();
  settings.autoNumAvgsOn = avgSpectrum_.GetAutoNumAvgsOn();
  settings.numAvgs = avgSpectrum_.GetNumAvgs();
  return settings;
}

void CWPlotSAWndwAlt::ApplySpectrumSettings(const CJSpectrumSettings& accepted) {
  avgSpectrum_.SetAutoFreqLimitsOn(accepted.autoFreqLimitsOn);
  avgSpectrum_.SetFreqLimits(accepted.startFreq, accepted.stopFreq);
  avgSpectrum_.SetNumFreqs(accepted.numFreqs);
  avgSpectrum_.SetAutoRBWOn(accepted.autoRBWOn);
  avgSpectrum_.SetRBW(accepted.rbw);
  avgSpectrum_.SetAutoNumAvgsOn(accepted.autoNumAvgsOn);
  avgSpectrum_.SetNumAvgs(accepted.numAvgs);
  ComputeSpectrum();
  DrawPlot();
}

CJACPRMeasBandsList CWPlotSAWndwAlt::GetACPRBands() const {
  CJACPRMeasBandsList copy;
  copy.Set(&acprBands_);
  return copy;
}

void CWPlotSAWndwAlt::ApplyACPRBands(const CJACPRMeasBandsList& accepted) {
  try {
    acprBands_.Set(&accepted);
    blocks.RemoveAll();
    const int numSets = acprBands_.GetSize();
    bool anyActive = false;
    for (int i = 0; i < numSets; ++i) anyActive = anyActive || acprBands_.GetItem(i).active;
    acprOn_ = anyActive;
    if (!acprOn_) {
      Redraw();
      return;
    }
    acprBands_.ResetResults();
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlotSAWndwAlt::OnPopupMenuACPRDialog");
    return;
  }
  ComputeSpectrum();
  DrawPlot();
}

CWPlotSAWndwAlt::PiBSettings CWPlotSAWndwAlt::GetPiBSettings() const {
  PiBSettings settings;
  settings.on = pibOn_;
  settings.bands.Set(&pibBands_);
  return settings;
}

void CWPlotSAWndwAlt::ApplyPiBSettings(const PiBSettings& accepted) {
  try {
    SwitchPiB(accepted.on);
    if (!pibOn_) {
      Redraw();
      return;
    }
    pibBands_.Set(&accepted.bands);
    pibBands_.ResetResults();
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlotSAWndwAlt::OnPopupMenuPiBDialog");
    return;
  }
  ComputeSpectrum();
  DrawPlot();
}

void CWPlotSAWndwAlt::SwitchPiB(bool on) {
  blocks.RemoveAll();
  pibOn_ = on;
  margins.bottom = on ? defaultMargins.bottom + kPiBExtraBottomMarginPx : -1;
}

void CWPlotSAWndwAlt::SwitchACPR(bool on) {
  blocks.RemoveAll();
  acprOn_ = on;
}
