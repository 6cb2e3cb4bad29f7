#pragma once

#include "plots/CWPlotOFDMEVMWndw.h"

// The controller of the "OFDM EVM" window: the traces of EVM_PARAM_MAX_DATA (kept only),
// EVM_PARAM_AVERAGE_DATA and EVM_PARAM_EVM_DATA (drawn after the sender has been released) are taken
// while the window is visible. Keys "PlotEVM:Trace avg on", "PlotEVM:Trace avg factor" (unchecked:
// the window corrects a factor below 1 when it draws) and the y scale. Starts with the legend and
// every dataset's symbols on.
class CWUIPlotEVM final : public CWPlotOFDMEVMWndw {
 public:
  CWUIPlotEVM(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

 protected:
  bool OnSetParam(CWGetSetData& request) override;
  void SaveWindowValues(CJAppSettings& settings) override;
  void RecallWindowValues(CJAppSettings& settings) override;
};
