#pragma once

#include "plots/CWPlotConstWndw.h"

// The controller of the "Constellation" window: the symbols of CONST_PARAM_DATA are copied only
// while the window is visible; they are loaded into the plot and drawn after the sender has been
// released, so a failure there is reported on the window's thread and never reaches the engine.
class CWUIPlotConst : public CWPlotConstWndw {
 public:
  using CWPlotConstWndw::CWPlotConstWndw;

 protected:
  bool OnSetParam(CWGetSetData& request) override;
  // The copies held (none: the empty plot), after a data or a visible request.
  void DrawAfterSet() override;
};
