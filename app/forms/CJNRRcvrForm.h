#pragma once

#include "app/forms/CJChoiceCodes.h"
#include "app/forms/CJOFDMRcvrChoices.h"
#include "app/forms/CJRcvrForm.h"

// The form of the "NR Control" dialog: the 5G NR PUSCH receiver's record. No list has a selection
// before the first show of a valid record, and a list without one keeps the engine's value. The
// resource-block count must lie within the limits of the chosen subcarrier spacing, which the form
// shows beside it. Apply sends the engine's record, valid, with what the user changed, tells the
// engine receiver type 8 at once and selects it.
class CJNRRcvrForm : public CJRcvrForm {
 public:
  // Control ids of the dialog.
  enum : int {
    kSignal = 1137,
    kPrecoder = 1339,
    kSpacing = 1138,
    kCyclicPrefix = 1139,
    kModulation = 1140,
    kEqualization = 1141,
    kResourceBlocks = 1153,
    kMinResourceBlocks = 1154,  // read-only
    kMaxResourceBlocks = 1155,  // read-only
    kAutoPointA = 1340,
    kPointA = 1353,
    kPointAUnits = 1178,  // frequency family, "MHz" at first
  };

  static const CJChoiceCodes& Spacings();
  static const CJChoiceCodes& Modulations();
  static const CJChoiceCodes& EqTypes();

  explicit CJNRRcvrForm(CJThreadLink engine);

 protected:
  // Only a valid record is shown; a spacing without an item selects 15 kHz, a prefix or modulation
  // without one leaves its list as it was, every equalisation type but 1 shows "Normal".
  void Load() override;
  // Refuses, before anything is sent, a count that is not one integer ("Invalid number of resource
  // blocks."), one outside the spacing's limits, and a typed Point A that is no number.
  void Apply() override;
  // A spacing picked (or the precoder box clicked) shows that spacing's limits; typing a Point A or
  // picking its unit turns the automatic choice off.
  void ControlChanged(int id) override;

 private:
  // The spacing code of the list's selection, the record's default without one.
  [[nodiscard]] int SelectedSpacing() const;
  void ShowResourceBlockLimits();
};
