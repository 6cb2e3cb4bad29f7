#pragma once

#include "app/forms/CJChoiceCodes.h"
#include "app/forms/CJOFDMRcvrChoices.h"
#include "app/forms/CJRcvrForm.h"

// The form of the "LTE Control" dialog: the LTE PUSCH receiver's record. No list has a selection
// before the first show of a valid record, and a list without one keeps the engine's value. Apply
// sends the engine's record, valid, with what the user changed, tells the engine receiver type 7 at
// once and selects it.
class CJLTERcvrForm : public CJRcvrForm {
 public:
  // Control ids of the dialog.
  enum : int {
    kSignal = 1246,
    kBandwidth = 1243,
    kCyclicPrefix = 1244,
    kModulation = 1245,
    kEqualization = 1247,
  };

  static const CJChoiceCodes& Bandwidths();
  static const CJChoiceCodes& Modulations();
  // Reversed: the first item sends type 1.
  static const CJChoiceCodes& EqTypes();

  explicit CJLTERcvrForm(CJThreadLink engine);

 protected:
  // Only a valid record is shown; a code without an item leaves its list as it was, except the
  // equalisation, where every type but 0 shows "Ref seq only".
  void Load() override;
  void Apply() override;
};
