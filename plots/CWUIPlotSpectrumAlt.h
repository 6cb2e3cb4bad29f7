#pragma once

#include "plots/CWPlotSAWndwAlt.h"

class CWUIThread;

// The controller of the "Input Spectrum", "Input Spectrum 2" and "Processing Spectrum" windows: the
// block of SPECTRUM_PARAM_DATA is kept only while the window is visible, and the spectrum is computed
// and drawn after the sender has been released. Each measured ACPR band set goes to the "ACPR Results"
// window's thread, which never waits on a spectrum thread.
//
// Keys after "Visible" and "Window rect": the averaged spectrum's settings, the y scale, the ACPR band
// sets ("<prefix>ACPR<i> ...") and the power-in-band bands ("<prefix>PiB band<i> ..."), whose
// dependent keys follow only while their on key is set. The lists keep the sets and bands that the
// window shows (4 and 2): a recalled count only limits how many are read, the others start as
// defaults, and a set or band whose keys are missing takes the values of the one before it. A recall
// neither computes nor draws; the next block or showing the window does.
class CWUIPlotSpectrumAlt final : public CWPlotSAWndwAlt {
 public:
  using CWPlotSAWndwAlt::CWPlotSAWndwAlt;

  // MSG_PLOT_CLEAR: the plot is emptied and every measurement's averaging starts again.
  void OnClearMessage() override;
  // The spectrum thread waits until the results window has merged the set; a failure is reported and
  // the computation goes on.
  void NewACPRResult(const CJACPRMeasBands& bands) override;

 protected:
  bool OnSetParam(CWGetSetData& request) override;
  void OnGetParam(CWGetSetData& request) override;
  void DrawAfterSet() override;
  void SaveWindowValues(CJAppSettings& settings) override;
  void RecallWindowValues(CJAppSettings& settings) override;

 private:
  void SaveACPR(CJAppSettings& settings);
  void RecallACPR(CJAppSettings& settings);
  void SavePiB(CJAppSettings& settings);
  void RecallPiB(CJAppSettings& settings);

  CWUIThread* acprResults_ = nullptr;
};
