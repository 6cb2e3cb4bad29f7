#pragma once

#include "app/forms/CJRcvrForm.h"

// The form of the "Bluetooth Control" dialog, which only selects the Bluetooth receiver (type 3): the
// receiver has nothing to set, yet Apply sends its one-flag record as the other receivers do.
class CJBTRcvrForm : public CJRcvrForm {
 public:
  explicit CJBTRcvrForm(CJThreadLink engine);

 protected:
  // Reads the record; nothing of it is shown.
  void Load() override;
  void Apply() override;
};
