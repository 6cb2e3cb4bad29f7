#pragma once

#include "app/forms/CJFormModel.h"
#include "core/CJTraceAveraging.h"

// The form of the OFDM EVM window's "Trace Averaging" dialog: "Trace averaging on" and the "Number of
// averages" ("%d"). Typing into the number checks the box. On Accept the number must read as one whole
// number (otherwise "Invalid number in the field ..." and the dialog stays open); the window decides
// what a factor below 1 means.
class CJPlotTraceAvgForm : public CJFormModel {
 public:
  enum : int {
    kOn = 1227,
    kNumAverages = 1228,
    kAccept = 1229,
    kCancel = 1230,
  };

  explicit CJPlotTraceAvgForm(const CJTraceAveraging& averaging);

  // The values after Accept (the opening values before).
  [[nodiscard]] const CJTraceAveraging& Result() const { return averaging_; }

 protected:
  void Load() override;
  void Apply() override;
  void ControlChanged(int id) override;

 private:
  CJTraceAveraging averaging_;
};
