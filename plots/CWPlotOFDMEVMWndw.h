#pragma once

#include <memory>

#include "core/CJFArray.h"
#include "core/CJOFDMEVMArray.h"
#include "core/CJTraceAveraging.h"
#include "plots/CWPlot2DToolWndw.h"

// Popup-menu commands of the OFDM EVM window.
enum CWPlotOFDMEVMCommand : int {
  PLOT_CMD_TRACE_AVERAGING = 36135,  // "Trace Averaging..."
  PLOT_CMD_RESET_AVERAGING = 36136,  // "Reset Averaging"
};

// The "OFDM EVM" window: the error vector magnitude in percent per subcarrier of the OFDM receivers,
// as the maximum ("Max") and the average ("Average") over the symbols of a measurement, optionally
// averaged further from measurement to measurement, with the RMS of the average trace written as
// "Average EVM".
//
// Trace averaging keeps a running average of each trace over the last factor measurements: the first
// measurement enters whole, measurement k with weight 1/k, and from the factor on each with weight
// 1/factor. New averaging settings take effect at the next drawing: a factor below 1 switches
// averaging off (and becomes 1), one lowered below the count restarts the average, as does a trace of
// a new length.
class CWPlotOFDMEVMWndw : public CWPlot2DToolWndw {
 public:
  CWPlotOFDMEVMWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

  // Keep a copy of the maximum or average trace; a null or empty trace is ignored. Nothing is drawn.
  void SetMaxData(const CJFArray* trace);
  void SetAverageData(const CJFArray* trace);
  // Both traces of a measurement (average first); ignored when either is empty.
  void SetEVMData(const CJOFDMEVMArray* traces);
  // Draws the traces held, averaged while averaging is on; nothing without a trace.
  void DrawPlot();

  // "Trace Averaging...": what the dialog shows, and its accepted answer (applied at the next drawing).
  [[nodiscard]] CJTraceAveraging GetTraceAveraging() const { return averaging_; }
  void SetTraceAveraging(const CJTraceAveraging& averaging) { averaging_ = averaging; }
  // Measurements in the running average so far.
  [[nodiscard]] int GetAveragingCount() const { return count_; }
  // The RMS of the average trace last drawn, percent.
  [[nodiscard]] float GetAverageEVM() const { return averageEVM_; }

  // Dataset 1 to memory trace 1 and dataset 2 to memory trace 2, both shown.
  void SaveToMemory1() override;
  // Both memory traces belong to "Save to Memory 1".
  void SaveToMemory2() override {}
  // With the marker on every key redraws; false when the marker is off.
  bool OnKeyDown(CWPlotKey key) override;

  void OnDrawMessage() override { DrawPlot(); }
  // The plot is emptied and the trace averaging starts again (the averaged traces keep their length).
  void OnClearMessage() override;

 protected:
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  void OnCommand(int command) override;
  [[nodiscard]] bool HasMarker() const override { return true; }
  // Each trace keeps its colour under either scheme.
  void PrepareDrawing() override;
  // Everything DrawPlot does but the drawing itself; false without a trace to draw.
  bool LoadPlot();

 private:
  // Steps of the running average before the traces are drawn.
  void AdvanceAveraging();
  // Count 0 and both averaged traces zeroed.
  void RestartAveraging();
  // The averaged trace of trace, sized like it (a new size restarts the average).
  void MatchAveragedLength(const std::unique_ptr<CJFArray>& trace, CJFArray& averaged);
  // Dataset k with trace, or with its running average while averaging is on; the values drawn.
  const CJFArray& LoadTrace(const CJFArray& trace, CJFArray& averaged, int k, const char* label);
  // "Avg %d" top left while averaging; "Average EVM = %.2f%%" top right unless it is 0.
  void ShowNotations(const CJFArray* averageShown);

  CJTraceAveraging averaging_;
  int count_ = 0;
  float averageEVM_ = 0.0F;
  std::unique_ptr<CJFArray> max_;
  std::unique_ptr<CJFArray> average_;
  CJFArray averagedMax_;
  CJFArray averagedAverage_;
  CJFArray ramp_;
};
