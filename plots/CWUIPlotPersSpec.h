#pragma once

#include "plots/CWPlotPersSpecWndw.h"
#include "plots/CWUISpectrumImage.h"

// The keys of the persistence window, in the file's order.
struct CWPlotPersSpecKeys {
  template <typename Values, typename Visitor>
  static void Visit(Values& values, Visitor&& visit) {
    visit("Power scale min", values.powerScaleMindBm);
    visit("Power scale max", values.powerScaleMaxdBm);
    visit("Auto freq limits", values.autoFreqLimits);
    visit("Freq min", values.startFreqHz);
    visit("Freq max", values.stopFreqHz);
    visit("Auto RBW", values.autoRBW);
    visit("RBW", values.rbwHz);
    visit("Persistence type", values.persistenceType);
    visit("Overlay spectrum", values.overlayTrace);
    visit("Num spectra", values.numSpectra);
  }
};

// The controller of the "Input Persistence Spectrum" window: requests and keys as CWUISpectrumImage
// serves them; a kept block's spectra add to the persistence.
class CWUIPlotPersSpec final : public CWUISpectrumImage<CWPlotPersSpecWndw, CWPlotPersSpecKeys> {
 public:
  using CWUISpectrumImage::CWUISpectrumImage;

  // MSG_PLOT_CLEAR: the persistence starts again.
  void OnClearMessage() override { ResetPersistence(); }
};
