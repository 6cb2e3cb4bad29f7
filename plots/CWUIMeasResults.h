#pragma once

#include "plots/CWMeasResultsWndw.h"

// The controller of the Measured Results window: results sets, the display kind and single values
// arrive by set requests (RESULTS_PARAM) whether the window is visible or not and are never drawn by
// the request (the engine posts MSG_RESULTS_REPAINT); a display kind other than the one shown starts
// the current record again. "Results:Font size" follows "Visible" and "Window rect" in the settings.
class CWUIMeasResults : public CWMeasResultsWndw {
 public:
  using CWMeasResultsWndw::CWMeasResultsWndw;

  // MSG_RESULTS_CLEAR: the current record starts again (the memory stays) and the window redraws.
  void OnClearMessage() override;

 protected:
  bool OnSetParam(CWGetSetData& request) override;

 private:
  // Ids 3 to 30: one value of the current record.
  void SetField(const CWGetSetData& request);
};
