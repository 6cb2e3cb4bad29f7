#pragma once

#include "plots/CWPlotConstWndw.h"

// The controller of the "Constellation" window: the symbols of CONST_PARAM_DATA are copied only
// while the window is visible and drawn after the sender has been released.
class CWUIPlotConst final : public CWPlotConstWndw {
 public:
  using CWPlotConstWndw::CWPlotConstWndw;

 protected:
  bool OnSetParam(CWGetSetData& request) override;
};
