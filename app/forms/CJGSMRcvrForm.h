#pragma once

#include "app/forms/CJRcvrForm.h"

// The form of the "GSM Receiver" dialog: the number of timeslots of the GSM receiver. Apply sends a
// valid record and selects receiver type 6; a count that is not one whole number sends 7 timeslots.
class CJGSMRcvrForm : public CJRcvrForm {
 public:
  // Control ids of the dialog.
  enum : int {
    kNumTimeslots = 1093,
  };

  explicit CJGSMRcvrForm(CJThreadLink engine);

 protected:
  // Only a valid record is shown.
  void Load() override;
  void Apply() override;
};
