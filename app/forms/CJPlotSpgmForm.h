#pragma once

#include "app/forms/CJFormModel.h"
#include "core/CJPlotSpgmValues.h"

// The form of the modal "Spectrogram Settings" dialog (CWPlotSpgmDlg): the time range, the frequency
// limits and the RBW, each with its unit button and "Auto" box, the DSP window, the power scale and
// the colour map. Editing a field or picking its unit clears the field's "Auto". "Accept" checks in
// order and stops at the first refusal (a CJFormRefusal, shown as information); a field whose "Auto"
// is checked is not read and keeps its value.
class CJPlotSpgmForm : public CJFormModel {
 public:
  enum : int {
    kTimeRange = 1249,
    kTimeUnits = 1250,
    kAccept = 1252,
    kStartFreq = 1254,
    kStartUnits = 1255,
    kStopFreq = 1256,
    kStopUnits = 1257,
    kAutoFreq = 1258,
    kRBW = 1259,  // the edit field of a combo box that offers kRBWListItems
    kRBWUnits = 1260,
    kAutoRBW = 1261,
    kPowerMax = 1262,
    kPowerMin = 1263,
    kColors = 1264,
    kAutoTime = 1265,
    kWindow = 1266,
  };

  explicit CJPlotSpgmForm(const CJPlotSpgmValues& values);

  // The values after Accept (the opening values before).
  [[nodiscard]] const CJPlotSpgmValues& Result() const { return values_; }

 protected:
  void Load() override;
  void Apply() override;
  void ControlChanged(int id) override;

 private:
  // Shows a value in an edit with the unit its magnitude calls for and the decimals it needs there.
  void ShowValue(int editId, int unitsId, double value);
  // The edit's number times its unit's multiplier; the refusal text when it is no finite number.
  [[nodiscard]] double ReadValue(int editId, int unitsId, const char* refusal) const;

  CJPlotSpgmValues values_;
};
