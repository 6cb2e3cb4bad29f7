#pragma once

#include "app/forms/CJFormModel.h"
#include "core/CJCCDFPowerRange.h"

// The form of the CCDF window's "CCDF" dialog: "Automatically choose the power range" and the start,
// stop and increment of the power over the average in dB, shown "%.2f" in the C locale. Typing into
// any of the three fields clears the box. On Accept each field must read as one number (otherwise
// "Invalid number in the field ..." and the dialog stays open); the window decides what range it can
// use.
class CJPlotCCDFForm : public CJFormModel {
 public:
  enum : int {
    kAutomatic = 1304,
    kStart = 1305,
    kStop = 1306,
    kAccept = 1307,
    kCancel = 1308,
    kIncrement = 1309,
  };

  explicit CJPlotCCDFForm(const CJCCDFPowerRange& range);

  // The values after Accept (the opening values before).
  [[nodiscard]] const CJCCDFPowerRange& Result() const { return range_; }

 protected:
  void Load() override;
  void Apply() override;
  void ControlChanged(int id) override;

 private:
  CJCCDFPowerRange range_;
};
