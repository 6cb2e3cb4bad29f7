#pragma once

#include "app/forms/CJFormModel.h"
#include "dsp/CJSpectrumSettings.h"

// The form of the spectrum window's modal "Spectrum Analyzer" dialog (CWPlotSADlg): frequency range,
// number of frequencies, RBW and number of averages of the averaged spectrum, each with its
// "Automatically choose ..." box. Frequencies show as "%.3lf" in the unit their button picks and are
// read times the button's multiplier; editing a field (or picking its unit) clears the box that
// governs it. Accept reads all eight values; a field that is not a number is refused, and so is a
// number of frequencies outside what the window shows (CJSpectrumSettings::kMinNumFreqs to
// kMaxShownNumFreqs), naming that range.
class CJPlotSAForm : public CJFormModel {
 public:
  enum : int {
    kAutoRBW = 1021,
    kAutoFreqLimits = 1022,
    kAutoNumAvgs = 1023,
    kAccept = 1024,
    kCancel = 1027,
    kStop = 1030,
    kStopUnits = 1033,
    kStart = 1036,
    kStartUnits = 1037,
    kNumFreqs = 1038,
    kNumAvgs = 1039,
    kRBW = 1040,
    kRBWUnits = 1044,
  };

  explicit CJPlotSAForm(const CJSpectrumSettings& settings);

  // The values after Accept (the opening values before); the fields the dialog does not show keep
  // their opening values.
  [[nodiscard]] const CJSpectrumSettings& Result() const { return settings_; }

 protected:
  void Load() override;
  void Apply() override;
  void ControlChanged(int id) override;

 private:
  CJSpectrumSettings settings_;
};
