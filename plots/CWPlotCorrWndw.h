#pragma once

#include <string>

#include "plots/CWPlotSamplesWndw.h"

// Popup-menu commands of the correlation window.
enum CWCorrCommand : int {
  CORR_CMD_SAVE_COEFF = 36137,
  CORR_CMD_LOG_MAG = 36138,
  CORR_CMD_LINEAR_MAG = 36139,
  CORR_CMD_PHASE = 36140,
};

// The "Correlation" window: the correlating receiver's coefficient, a complex time series, as log
// magnitude, linear magnitude or phase against time (CORR_PLOT_TYPE), with the magnitude and phase of
// its strongest point top left, the coefficient block's centre frequency bottom left while the
// frequency notation is on, and the coefficient saved to an .iqbin or .iqtxt file.
class CWPlotCorrWndw : public CWPlotSamplesWndw {
 public:
  // "Save Correlation Coefficient...": "Corr coeff.iqbin" offered, the name kept whatever the filter.
  static const CWSaveDataItem kSaveItem;

  CWPlotCorrWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

  // Shows the centre frequency from the next drawing on.
  void SetFreqNotation(bool on) { freqNotationOn_ = on; }
  [[nodiscard]] bool GetFreqNotation() const { return freqNotationOn_; }
  // Writes the held coefficient whole as .iqbin or .iqtxt (by the name's extension); nothing while
  // nothing is drawn or held. Failures are thrown with "CWPlotCorrWndw::SaveCorrCoeffToFile".
  void SaveCorrCoeffToFile(const std::string& name);

  // "Max|<magnitude>|<phase>°" of the strongest point (magnitude "%.2f", phase "%.1f" degrees); a
  // point with I = 0 has the phase +90, -90 or 0 by the sign of Q. A single blank without a strongest
  // point.
  [[nodiscard]] static std::string MaxNotation(const CJCArray& coefficient);

 protected:
  void LoadPlot(const CJCArrayTD& block) override;
  void SaveToFile(const std::string& name) override { SaveCorrCoeffToFile(name); }

 private:
  bool freqNotationOn_ = false;
};
