#pragma once

#include "plots/CWPlotSpgmWndw.h"
#include "plots/CWUISpectrumImage.h"

// The keys of the spectrogram window, in the file's order.
struct CWPlotSpgmKeys {
  template <typename Values, typename Visitor>
  static void Visit(Values& values, Visitor&& visit) {
    visit("Power scale min", values.powerScaleMindBm);
    visit("Power scale max", values.powerScaleMaxdBm);
    visit("Auto time range", values.autoTimeRange);
    visit("Time range", values.timeRangeSec);
    visit("Auto freq", values.autoFreqLimits);
    visit("Start freq", values.startFreqHz);
    visit("Stop freq", values.stopFreqHz);
    visit("Auto RBW", values.autoRBW);
    visit("RBW", values.rbwHz);
    visit("DSP window", values.windowShape);
  }
};

// The controller of the "Input Spectrogram" window: requests and keys as CWUISpectrumImage serves
// them.
class CWUIPlotSpgm final : public CWUISpectrumImage<CWPlotSpgmWndw, CWPlotSpgmKeys> {
 public:
  using CWUISpectrumImage::CWUISpectrumImage;

  // MSG_PLOT_CLEAR: the image's pixels are cleared.
  void OnClearMessage() override { ClearImage(); }
};
