#pragma once

#include "plots/CWACPRResultsWndw.h"

// The controller of the "ACPR Results" window: the band sets of the spectrum windows arrive by
// ACPR_RESULTS_PARAM_BANDS whether the window is visible or not, are merged by name, and the table is
// drawn again after the sender has been released. It never waits on another window's thread, so a
// spectrum thread waiting on it cannot close a cycle. "ACPRResults:Font size" follows "Visible" and
// "Window rect" in the settings.
class CWUIACPRResults final : public CWACPRResultsWndw {
 public:
  using CWACPRResultsWndw::CWACPRResultsWndw;

 protected:
  // A request without a band set (a null pointer) only draws the table again.
  bool OnSetParam(CWGetSetData& request) override;
};
