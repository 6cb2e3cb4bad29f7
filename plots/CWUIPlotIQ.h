#pragma once

#include "plots/CWPlotCTDWndw.h"
#include "plots/CWUIPlotSamples.h"

// The controller of the "Input Waveform" and "Processing Waveform" windows (see CWUIPlotSamples).
class CWUIPlotIQ final : public CWUIPlotSamples<CWPlotCTDWndw> {
 public:
  using CWUIPlotSamples::CWUIPlotSamples;
};
