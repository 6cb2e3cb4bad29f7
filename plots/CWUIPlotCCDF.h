#pragma once

#include "plots/CWPlotCCDFWndw.h"

// The controller of the "Input CCDF" window: the input block of SPGM_PARAM_DATA is kept only while
// the window is visible, and the statistics are made and drawn after the sender has been released.
// Keys "<prefix>Power range auto", "<prefix>Power start", "<prefix>Power stop", "<prefix>Power delta"
// and the y scale.
class CWUIPlotCCDF final : public CWPlotCCDFWndw {
 public:
  using CWPlotCCDFWndw::CWPlotCCDFWndw;

 protected:
  bool OnSetParam(CWGetSetData& request) override;
  void DrawAfterSet() override;
  void SaveWindowValues(CJAppSettings& settings) override;
  // The power values only all three together, unchecked (the statistics fall back from an unusable
  // range); the y limits only when the logarithmic axis can show them.
  void RecallWindowValues(CJAppSettings& settings) override;
};
