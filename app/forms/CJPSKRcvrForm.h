#pragma once

#include "app/forms/CJChoiceCodes.h"
#include "app/forms/CJRcvrForm.h"

// The form of the "PSK / QAM Control" dialog: the PSK/QAM receiver's record and the engine's bit-error
// measurement. Apply sends the engine record with only its bit-error group valid, then a PSK record
// whose offset-carrier fields are always off and 0, and selects receiver type 4.
class CJPSKRcvrForm : public CJRcvrForm {
 public:
  // Control ids of the dialog.
  enum : int {
    kSymbolType = 1098,
    kSymbolRate = 1101,
    kRateUnits = 1106,         // symbol-rate family, "ksps" at first
    kFilterType = 1102,
    kFilterParamLabel = 1103,  // "Alpha"
    kFilterParam = 1105,
    kIQOffset = 1079,
    kIQImbalance = 1080,
    kExactRate = 1084,
    kAdaptiveEq = 1083,
    kPulsed = 1081,            // the record's "Find frame on"
    kMeasureBER = 1082,
  };

  static const CJChoiceCodes& SymbolTypes();
  static const CJChoiceCodes& FilterTypes();

  explicit CJPSKRcvrForm(CJThreadLink engine);

 protected:
  // A symbol type or filter type without an item leaves that list as it was.
  void Load() override;
  // Refuses a rate or filter parameter that is no number before anything is sent.
  void Apply() override;
};
