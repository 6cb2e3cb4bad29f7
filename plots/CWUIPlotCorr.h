#pragma once

#include "plots/CWPlotCorrWndw.h"
#include "plots/CWUIPlotSamples.h"

// The controller of the "Correlation" window (see CWUIPlotSamples): CORR_PARAM_FREQ_NOTATION is
// stored and shows from the next drawing on. Starts in "Linear Mag vs Time".
class CWUIPlotCorr final : public CWUIPlotSamples<CWPlotCorrWndw> {
 public:
  CWUIPlotCorr(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

 protected:
  bool OnSetParam(CWGetSetData& request) override;
};
