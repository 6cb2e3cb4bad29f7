/*
 * Holds copies of the latest maximum and average traces and turns them into one or two datasets,
 * optionally passed through a running average. The setters just store; LoadPlot advances the
 * averaging count, loads the traces and writes the notations, and DrawPlot then redraws. While
 * averaging is on, each DrawPlot that finds a trace counts as a measurement, so it belongs after
 * new data; Redraw alone serves when just the appearance changes. Both traces share one count, so
 * whatever restarts one average restarts the other.
 */
#include "plots/CWPlotOFDMEVMWndw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/CJError.h"

namespace {

constexpr int kEVMSymbolHalfSizePx = 2;
constexpr double kEVMSubcarrierMax = 50.0;
constexpr double kEVMPercentMax = 100.0;
constexpr int kEVMMaxColor = COLOR_RED;
constexpr int kEVMAverageColor = COLOR_GREEN;

// A trace that was never set passes; LoadPlot separately refuses the case where both are missing.
bool EVMTraceHasPoints(const std::unique_ptr<CJFArray>& trace) { return !trace || trace->GetNumPoints() > 0; }

// Replaces the kept trace with a copy of the given one; a missing or empty one is ignored.
void KeepEVMTrace(const CJFArray* trace, std::unique_ptr<CJFArray>& kept) {
  if (!trace || trace->GetNumPoints() == 0) return;
  if (!kept) kept = std::make_unique<CJFArray>();
  kept->Set(trace);
}

}  // namespace

CWPlotOFDMEVMWndw::CWPlotOFDMEVMWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWPlot2DToolWndw(entry, viewPort) {
  symbolHalfSizePx = kEVMSymbolHalfSizePx;
  autoScaleX = autoScaleY = false;
  xMin = 0.0;
  xMax = kEVMSubcarrierMax;
  yMin = 0.0;
  yMax = kEVMPercentMax;
  xAxisType = AXIS_TYPE::Subcarrier;
  yAxisType = AXIS_TYPE::EVMPercent;
}

void CWPlotOFDMEVMWndw::SetMaxData(const CJFArray* trace) {
  try {
    KeepEVMTrace(trace, max_);
  }
  CJ_RETHROW_WITH("CWPlotOFDMEVMWndw::SetMaxData")
}

void CWPlotOFDMEVMWndw::SetAverageData(const CJFArray* trace) {
  try {
    KeepEVMTrace(trace, average_);
  }
  CJ_RETHROW_WITH("CWPlotOFDMEVMWndw::SetAverageData")
}

void CWPlotOFDMEVMWndw::SetEVMData(const CJOFDMEVMArray* traces) {
  // Both lengths are checked before either copy, so an incomplete pair leaves the previous traces
  // in place instead of mixing two measurements.
  if (!traces || traces->GetTrace1().GetNumPoints() == 0 || traces->GetTrace2().GetNumPoints() == 0) return;
  try {
    KeepEVMTrace(&traces->GetTrace1(), average_);
    KeepEVMTrace(&traces->GetTrace2(), max_);
  }
  CJ_RETHROW_WITH("CWPlotOFDMEVMWndw::SetEVMData")
}

void CWPlotOFDMEVMWndw::RestartAveraging() {
  count_ = 0;
  averagedMax_.ZeroFill();
  averagedAverage_.ZeroFill();
}

// A new length in one trace zeroes both averages because they share count_; AdvanceAveraging then
// makes the count 1 and both traces enter whole.
void CWPlotOFDMEVMWndw::MatchAveragedLength(const std::unique_ptr<CJFArray>& trace, CJFArray& averaged) {
  if (!trace || trace->GetNumPoints() == averaged.GetNumPoints()) return;
  averaged.SetSize(trace->GetNumPoints());
  RestartAveraging();
}

void CWPlotOFDMEVMWndw::AdvanceAveraging() {
  if (averaging_.factor < 1) {
    averaging_.factor = 1;
    averaging_.on = false;
    return;
  }
  // With factor 4 the count runs 1, 2, 3, 4, 4 and so on. Lowering the factor to 2 at count 4
  // restarts it, and this drawing becomes measurement 1. The length checks come before the
  // increment because they may set the count back to 0.
  if (count_ > averaging_.factor) RestartAveraging();
  MatchAveragedLength(max_, averagedMax_);
  MatchAveragedLength(average_, averagedAverage_);
  count_ = std::min(count_ + 1, averaging_.factor);
}

const CJFArray& CWPlotOFDMEVMWndw::LoadTrace(const CJFArray& trace, CJFArray& averaged, int k, const char* label) {
  const int n = trace.GetNumPoints();
  const CJFArray* shown = &trace;
  if (averaging_.on) {
    if (count_ == 1) {
      averaged.Set(&trace);
    } else {
      // At count 2 an old value of 10 and a new 20 give 15; at count 3 a new 30 gives 30/3 +
      // 15*2/3 = 20, still the plain mean. Once the count stays at the factor, older measurements
      // fade gradually instead of dropping out.
      const float weight = 1.0F / static_cast<float>(count_);
      const float keep = static_cast<float>(count_ - 1) / static_cast<float>(count_);
      const std::span<const float> added = trace.GetSpan();
      const std::span<float> values = averaged.GetSpan();
      for (int i = 0; i < n; ++i) values[i] = added[i] * weight + values[i] * keep;
    }
    shown = &averaged;
  }
  if (ramp_.GetNumPoints() != n) {
    ramp_.SetSize(n);
    ramp_.Ramp(1.0F, static_cast<float>(n));
  }
  SetDatasetData(ramp_.GetData(), shown->GetData(), n, k);
  SetDatasetLabel(label, k);
  return *shown;
}

void CWPlotOFDMEVMWndw::ShowNotations(const CJFArray* averageShown) {
  double sum = 0.0;
  if (averageShown) {
    for (const float v : averageShown->GetSpan()) sum += static_cast<double>(v) * v;
  }
  // The RMS is taken over the values shown, so it follows the running average while that is on:
  // values 3 and 4 give sqrt(25/2) = 3.54. Testing sum first also keeps a null averageShown from
  // being dereferenced.
  averageEVM_ = sum > 0.0 ? static_cast<float>(std::sqrt(sum / averageShown->GetNumPoints())) : 0.0F;
  std::array<char, 64> text{};
  topLeftNotationOn = averaging_.on;
  if (averaging_.on) {
    std::snprintf(text.data(), text.size(), "Avg %d", count_);
    SetTopLeftNotation(text.data());
  }
  topRightNotationOn = averageEVM_ != 0.0F;
  if (topRightNotationOn) {
    std::snprintf(text.data(), text.size(), "Average EVM = %.2f%%", static_cast<double>(averageEVM_));
    SetTopRightNotation(text.data());
  }
}

void CWPlotOFDMEVMWndw::DrawPlot() {
  try {
    if (LoadPlot()) Redraw();
  }
  CJ_RETHROW_WITH("CWPlotOFDMEVMWndw::DrawPlot")
}

void CWPlotOFDMEVMWndw::OnClearMessage() {
  // The held traces stay, so a later DrawPlot shows them again, as the first measurement of a new
  // average.
  ClearDatasets();
  RestartAveraging();
}

bool CWPlotOFDMEVMWndw::LoadPlot() {
  if ((!max_ && !average_) || !EVMTraceHasPoints(max_) || !EVMTraceHasPoints(average_)) return false;
  SetNumDatasets(max_ && average_ ? 2 : 1);
  // Must come before LoadTrace, which takes its weights from count_.
  if (averaging_.on) AdvanceAveraging();
  xAxisType = AXIS_TYPE::Subcarrier;
  yAxisType = AXIS_TYPE::EVMPercent;
  logX = logY = false;
  autoScaleX = true;
  if (max_) LoadTrace(*max_, averagedMax_, 1, "Max");
  // The average trace moves up to dataset 1 when there is no maximum; PrepareDrawing repeats this
  // numbering to give each trace its colour.
  const CJFArray* averageShown = average_ ? &LoadTrace(*average_, averagedAverage_, max_ ? 2 : 1, "Average") : nullptr;
  ShowNotations(averageShown);
  SnapMarkerToData();
  return true;
}

void CWPlotOFDMEVMWndw::PrepareDrawing() {
  if (max_) SetDatasetColor(kEVMMaxColor, 1);
  if (average_) SetDatasetColor(kEVMAverageColor, max_ ? 2 : 1);
}

void CWPlotOFDMEVMWndw::SaveToMemory1() {
  SaveDatasetToMemory(1, 1);
  if (numDatasets >= 2) SaveDatasetToMemory(2, 2);
  memoryOn.fill(true);
  Redraw();
}

bool CWPlotOFDMEVMWndw::OnKeyDown(CWPlotKey /*key*/) {
  if (!markerOn) return false;
  Redraw();
  return true;
}

std::vector<CWMenuItem> CWPlotOFDMEVMWndw::PopupMenu() const {
  std::vector<CWMenuItem> items = CWPlot2DToolWndw::PopupMenu();
  items.push_back({0, {}, CWMenuAction::Separator, {}});
  items.push_back({PLOT_CMD_TRACE_AVERAGING, "Trace Averaging...", CWMenuAction::Command, {}});
  items.push_back({PLOT_CMD_RESET_AVERAGING, "Reset Averaging", CWMenuAction::Command, {}});
  return items;
}

void CWPlotOFDMEVMWndw::OnCommand(int command) {
  switch (command) {
    // Nothing is drawn: the next measurement starts the new average.
    case PLOT_CMD_RESET_AVERAGING: RestartAveraging(); break;
    case PLOT_CMD_MARKER_ON_OFF:
      markerOn = !markerOn;
      Redraw();
      break;
    default: CWPlot2DToolWndw::OnCommand(command); break;
  }
}
