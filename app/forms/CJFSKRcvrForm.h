#pragma once

#include "app/forms/CJChoiceCodes.h"
#include "app/forms/CJRcvrForm.h"

// The form of the "FSK Receiver" dialog: symbol type and rate of the FSK receiver. Apply sends a valid
// record and selects receiver type 5, which the engine refuses when a run is set up.
class CJFSKRcvrForm : public CJRcvrForm {
 public:
  // Control ids of the dialog.
  enum : int {
    kSymbolType = 1072,
    kSymbolRate = 1074,
    kRateUnits = 1076,  // frequency family, "MHz" at first
  };

  static const CJChoiceCodes& SymbolTypes();

  explicit CJFSKRcvrForm(CJThreadLink engine);

 protected:
  // Only a valid record is shown; a symbol type without an item selects the first.
  void Load() override;
  // Refuses a rate that is no number before anything is sent.
  void Apply() override;
  // A unit letter typed into the rate, or a unit picked, switches the unit.
  void ControlChanged(int id) override;
};
