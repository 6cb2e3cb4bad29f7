/*
 * Plots a block of complex correlation values as magnitude or phase over time, and notes its peak
 * in a corner of the plot. LoadPlot fills the single dataset and both corner notations from the
 * block it is given. The peak text is worked out from the complex values and not from the plotted
 * ones, so it reads the same in all three plot types. Saving goes through the block held by the
 * base class.
 */
#include "plots/CWPlotCorrWndw.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/UnitStrings.h"
#include "core/WindowParamIds.h"

namespace {

constexpr std::array<CWPlotTypeItem, 3> kCorrPlotTypes{{
    {CORR_CMD_LOG_MAG, "Log Mag vs Time"},
    {CORR_CMD_LINEAR_MAG, "Linear Mag vs Time"},
    {CORR_CMD_PHASE, "Phase vs Time"},
}};

constexpr double kCorrRadToDeg = 57.29577951308232;

// atan2 in degrees, with the quadrant axis taken from Q alone when I is zero of either sign
// (atan2 would give 180 degrees for I = -0.0).
double CorrPhaseDeg(double i, double q) {
  if (i == 0.0) return q > 0.0 ? 90.0 : q < 0.0 ? -90.0 : 0.0;
  // Adding 0 turns a negative zero into zero, so "-0.0" is never written.
  return std::atan2(q, i) * kCorrRadToDeg + 0.0;
}

}  // namespace

// Only .iqbin and .iqtxt names are written, so the filters offer nothing else.
const CWSaveDataItem CWPlotCorrWndw::kSaveItem{CORR_CMD_SAVE_COEFF, "Save Correlation Coefficient...",
                                               "Corr coeff.iqbin",
                                               "All Supported Files|*.iqbin;*.iqtxt|IQBin Files|*.iqbin|IQTxt "
                                               "Files|*.iqtxt||",
                                               false};

// The file kinds match the two single-type filters of the save item.
CWPlotCorrWndw::CWPlotCorrWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWPlotSamplesWndw(entry, viewPort, "CWPlotCorrWndw", kCorrPlotTypes, kSaveItem,
                        {IQDataFileKind::IQBin, IQDataFileKind::IQTxt}) {}

std::string CWPlotCorrWndw::MaxNotation(const CJCArray& coefficient) {
  const int n = coefficient.GetNumPoints();
  // The index starts at -1 so that an empty coefficient, for which no search is made, ends in the
  // blank text below.
  int index = -1;
  if (n > 0) CJArrayMath::FindMaxMag(coefficient.GetData(), n, &index);
  if (index < 0 || index >= n) return " ";
  const CJComplex point = coefficient.GetData()[index];
  // The parts are widened to double, so the squares of even the largest float values cannot
  // overflow.
  const double i = point.re;
  const double q = point.im;
  std::array<char, 64> text{};
  // A peak of 0.6 + 0.8j has magnitude 1 and phase 53.13 degrees and gives "Max|1.00|53.1"
  // followed by the degree sign.
  std::snprintf(text.data(), text.size(), "Max|%.2f|%.1f\u00B0", std::sqrt(i * i + q * q), CorrPhaseDeg(i, q));
  return text.data();
}

void CWPlotCorrWndw::LoadPlot(const CJCArrayTD& block) {
  const int n = block.GetNumPoints();
  const CJComplex* samples = block.GetData();
  SetNumDatasets(1);
  // The dataset count is set before this pointer is taken, and each case below writes n values
  // through it.
  float* values = TimeDataset(block, 1).data();
  switch (GetPlotType()) {
    case CORR_PLOT_LOG_MAG:
      CJArrayMath::LogMagdB20(samples, values, n, CJCArray::kLogFloordB);
      yAxisType = AXIS_TYPE::MagnitudedB;
      break;
    case CORR_PLOT_LINEAR_MAG:
      CJArrayMath::Magnitude(samples, values, n);
      yAxisType = AXIS_TYPE::Magnitude;
      break;
    default:
      CJArrayMath::PhaseDeg(samples, values, n);
      yAxisType = AXIS_TYPE::Phase;
      break;
  }
  xAxisType = AXIS_TYPE::Time;
  topLeftNotationOn = true;
  SetTopLeftNotation(MaxNotation(block));
  // The flag is copied on every load, so switching the notation off also hides a text left from an
  // earlier block.
  bottomLeftNotationOn = freqNotationOn_;
  if (freqNotationOn_) SetBottomLeftNotation(MakeFreqUnitsStringForResolution(block.GetCenterFreq(), 1.0));
}

void CWPlotCorrWndw::SaveCorrCoeffToFile(const std::string& name) {
  try {
    // What is written is the complex block, whichever plot type is on show.
    WriteHeldBlock(name);
  }
  CJ_RETHROW_WITH("CWPlotCorrWndw::SaveCorrCoeffToFile")
}
