#pragma once

#include "app/forms/CJChoiceCodes.h"
#include "app/forms/CJRcvrForm.h"

// The form of the "DOCSIS Control" dialog: the DOCSIS receiver's record, its version (which the dialog
// does not show) sent as the engine holds it.
// Apply sends the record, tells the engine receiver type 9 at once and selects it.
class CJDocsisRcvrForm : public CJRcvrForm {
 public:
  // Control ids of the dialog.
  enum : int {
    kDirection = 1341,
    kModulation = 1342,
    kIQOffset = 1358,
    kIQImbalance = 1359,
  };

  static const CJChoiceCodes& Directions();
  static const CJChoiceCodes& Modulations();

  explicit CJDocsisRcvrForm(CJThreadLink engine);

 protected:
  // A signal other than upstream shows "Downstream"; a symbol type without an item leaves the
  // modulation as it was.
  void Load() override;
  void Apply() override;
};
