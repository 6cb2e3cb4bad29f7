/*
 * Converts a block of IQ samples into the plot type chosen and fills the datasets of the base
 * window with the result. The base class receives the menu table, the save item and the file kinds
 * once, at construction, and the overrides supply what differs by type. Most of the special
 * handling is for the type that shows both parts over time, because it alone needs two datasets
 * and therefore both memory traces and a two-part marker reading. The naming flag changes texts
 * and axis types but not sample values.
 */
#include "plots/CWPlotCTDWndw.h"

#include <array>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/WindowParamIds.h"

namespace {

// The doubled ampersand shows as a single one in a Windows menu. PlotTypeText replaces the last
// two texts when the I/Q naming is on.
constexpr std::array<CWPlotTypeItem, 6> kWaveformPlotTypes{{
    {WAVEFORM_CMD_LOG_MAG, "Log Mag vs Time"},
    {WAVEFORM_CMD_PHASE, "Phase vs Time"},
    {WAVEFORM_CMD_UNWRAPPED_PHASE, "Unwrapped Phase vs Time"},
    {WAVEFORM_CMD_FREQUENCY, "Deriv Unwrapped Phase vs Time"},
    {WAVEFORM_CMD_Q_VS_I, "Imaginary vs Real"},
    {WAVEFORM_CMD_I_AND_Q, "Real && Imaginary vs Time"},
}};

}  // namespace

const CWSaveDataItem CWPlotCTDWndw::kSaveItem{
    WAVEFORM_CMD_SAVE_IQ_DATA, "Save IQ Data...", "IQ data.iqbin",
    "All Supported Files|*.iqbin;*.iqtxt;*.wvd;*.wv;*.txt|IQBin Files|*.iqbin|IQTxt Files|*.iqtxt|R&S wvd "
    "File|*.wvd|R&S wv File|*.wv|ADI VSA txt Files|*.txt||",
    true};

// The file kinds stand in the same order as the single-type filters of the save item.
CWPlotCTDWndw::CWPlotCTDWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWPlotSamplesWndw(entry, viewPort, "CWPlotCTDWndw", kWaveformPlotTypes, kSaveItem,
                        {IQDataFileKind::IQBin, IQDataFileKind::IQTxt, IQDataFileKind::RSWvdh, IQDataFileKind::RSWv,
                         IQDataFileKind::ADIVSATxt}) {}

void CWPlotCTDWndw::SetIQNaming(bool on) {
  // An unchanged setting returns early, so the menu is not published again for nothing.
  if (on == iqNaming_) return;
  iqNaming_ = on;
  PublishMenu();
}

std::string CWPlotCTDWndw::PlotTypeText(const CWPlotTypeItem& item) const {
  if (!iqNaming_) return std::string(item.text);
  if (item.command == WAVEFORM_CMD_Q_VS_I) return "Q vs I";
  if (item.command == WAVEFORM_CMD_I_AND_Q) return "I && Q vs Time";
  return std::string(item.text);
}

void CWPlotCTDWndw::LoadPlot(const CJCArrayTD& block) {
  const int type = GetPlotType();
  const int n = block.GetNumPoints();
  const CJComplex* samples = block.GetData();
  // Labels and legend are cleared for each load because only the two-dataset type sets them;
  // otherwise they would linger after a change of type.
  ClearDatasetLabels();
  legendOn = false;
  SetNumDatasets(type == WAVEFORM_PLOT_I_AND_Q ? 2 : 1);
  xAxisType = AXIS_TYPE::Time;
  // Every plot type writes its values straight into the datasets; the time plots over the samples' grid.
  switch (type) {
    case WAVEFORM_PLOT_LOG_MAG:
      CJArrayMath::LogMagdBm(samples, TimeDataset(block, 1).data(), n, CJCArray::kLogFloordB);
      yAxisType = AXIS_TYPE::MagnitudedBm;
      break;
    case WAVEFORM_PLOT_PHASE:
      CJArrayMath::PhaseDeg(samples, TimeDataset(block, 1).data(), n);
      yAxisType = AXIS_TYPE::Phase;
      break;
    case WAVEFORM_PLOT_UNWRAPPED_PHASE:
      CJArrayMath::UnwrapPhaseDeg(samples, TimeDataset(block, 1).data(), n);
      yAxisType = AXIS_TYPE::Phase;
      break;
    case WAVEFORM_PLOT_FREQUENCY:
      // The sample rate turns phase per sample into phase per second: 90 degrees per sample at 1
      // MHz is a quarter turn each microsecond, or 250 kHz.
      CJArrayMath::DerivUnwrapPhaseDeg(samples, TimeDataset(block, 1).data(), n, block.GetSampleRate());
      yAxisType = AXIS_TYPE::Frequency;
      break;
    case WAVEFORM_PLOT_Q_VS_I: {
      // Here the real parts are the x values, so no time grid is written and the time axis type
      // set above is replaced.
      const auto [real, imaginary] = DatasetToWrite(n, 1);
      CJArrayMath::CopyArray(samples, real.data(), imaginary.data(), n);
      xAxisType = iqNaming_ ? AXIS_TYPE::I : AXIS_TYPE::Real;
      yAxisType = iqNaming_ ? AXIS_TYPE::Q : AXIS_TYPE::Imaginary;
      break;
    }
    default:
      CJArrayMath::CopyArray(samples, TimeDataset(block, 1).data(), TimeDataset(block, 2).data(), n);
      yAxisType = AXIS_TYPE::Amplitude;
      SetDatasetLabel(iqNaming_ ? "I" : "Real", 1);
      SetDatasetLabel(iqNaming_ ? "Q" : "Imaginary", 2);
      legendOn = true;
      break;
  }
}

// The memory traces were taken from the former plot type, whose values and units need not match
// the new one, so they are no longer shown.
void CWPlotCTDWndw::OnPlotTypeChanged() { memoryOn.fill(false); }

bool CWPlotCTDWndw::MarkerFitsPlot() const { return GetPlotType() != WAVEFORM_PLOT_Q_VS_I; }

void CWPlotCTDWndw::ReadMarkerAt(int index) {
  if (GetPlotType() != WAVEFORM_PLOT_I_AND_Q) {
    CWPlotSamplesWndw::ReadMarkerAt(index);
    return;
  }
  markerComplex = true;
  // Both parts are read from the datasets at the same index, so they belong to one sample; the
  // marker itself sits on the real trace.
  markerReal = static_cast<float>(DatasetValue(1, index));
  markerImag = static_cast<float>(DatasetValue(2, index));
  markerY = markerReal;
}

void CWPlotCTDWndw::SaveToMemory1() {
  if (GetPlotType() != WAVEFORM_PLOT_I_AND_Q) {
    CWPlotSamplesWndw::SaveToMemory1();
    return;
  }
  SaveDatasetToMemory(1, 1);
  SaveDatasetToMemory(2, 2);
  memoryOn.fill(true);
  Redraw();
}

void CWPlotCTDWndw::SaveToMemory2() {
  // Memory 2 already holds the second part in the two-dataset type, and overwriting it would break
  // the pair.
  if (GetPlotType() != WAVEFORM_PLOT_I_AND_Q) CWPlotSamplesWndw::SaveToMemory2();
}

void CWPlotCTDWndw::SaveIQDataToFile(const std::string& name) {
  try {
    WriteHeldBlock(name);
  }
  CJ_RETHROW_WITH("CWPlotCTDWndw::SaveIQDataToFile")
}
