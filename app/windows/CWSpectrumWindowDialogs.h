#pragma once

class CWPlot2DToolWidget;

// The flows of the spectrum windows' popup-menu items that open a modal dialog, "Spectrum Settings..."
// ("Spectrum Analyzer"), "ACPR Measurement..." ("ACPR Measurements") and "Power in a Band
// Measurement..." ("Power in A Band"): the window's settings
// are asked of its core, the dialog runs on the GUI thread, and only an accepted answer goes back to
// the core, which recomputes and draws.
class CWSpectrumWindowDialogs {
 public:
  // Gives the spectrum window's widget the two flows.
  static void Install(CWPlot2DToolWidget& widget);

 private:
  static void EditSpectrumSettings(CWPlot2DToolWidget& widget);
  static void EditACPR(CWPlot2DToolWidget& widget);
  static void EditPowerInBand(CWPlot2DToolWidget& widget);
};
