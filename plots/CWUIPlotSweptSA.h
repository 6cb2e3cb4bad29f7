#pragma once

#include "plots/CWPlotSweptSAWndw.h"

// The controller of the "Input Swept Spectrum" window: the trace of SWEPT_PARAM_DATA is kept only
// while the window is visible and drawn after the sender has been released; the start and stop
// frequencies are stored for the next drawing. Starts with the sweep from 500 MHz to 1.5 GHz. Keys
// "<prefix>Start freq" and "<prefix>Stop freq" (each when present) and the y scale.
class CWUIPlotSweptSA final : public CWPlotSweptSAWndw {
 public:
  CWUIPlotSweptSA(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

  // MSG_PLOT_CLEAR empties the plot; the trace held draws again with the next drawing.
  void OnClearMessage() override { ClearDatasets(); }

 protected:
  bool OnSetParam(CWGetSetData& request) override;
  void DrawAfterSet() override { DrawPlot(); }
  void SaveWindowValues(CJAppSettings& settings) override;
  void RecallWindowValues(CJAppSettings& settings) override;
};
