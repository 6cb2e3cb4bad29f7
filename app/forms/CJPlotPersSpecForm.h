#pragma once

#include "app/forms/CJFormModel.h"
#include "core/CJPlotPersSpecValues.h"

// The form of the modal "Persistence Spectrum" dialog (CWPlotPersSpecDlg): the frequency limits and
// the RBW with their unit buttons and "Auto" boxes, the power scale, the persistence type, the number
// of spectra per input and the overlay. Editing a field or picking its unit clears its "Auto".
// "Accept" reads every field, even those whose "Auto" is checked; a field that is not a number is
// refused with the form's "Invalid number in the field ..." error and the dialog stays open.
class CJPlotPersSpecForm : public CJFormModel {
 public:
  enum : int {
    kNumSpectra = 1231,
    kAutoFreq = 1232,
    kStartFreq = 1233,
    kStartUnits = 1234,
    kStopFreq = 1235,
    kStopUnits = 1236,
    kAutoRBW = 1238,
    kRBW = 1239,
    kRBWUnits = 1240,
    kAccept = 1241,
    kPowerMax = 1243,
    kPowerMin = 1244,
    kPersistence = 1245,
    kOverlay = 1246,
  };

  explicit CJPlotPersSpecForm(const CJPlotPersSpecValues& values);

  // The values after Accept (the opening values before).
  [[nodiscard]] const CJPlotPersSpecValues& Result() const { return values_; }

 protected:
  void Load() override;
  void Apply() override;
  void ControlChanged(int id) override;

 private:
  CJPlotPersSpecValues values_;
};
