#pragma once

#include "app/forms/CJChoiceCodes.h"
#include "app/forms/CJRcvrForm.h"

// The form of the "802.11a/g Control" dialog: how the 802.11a receiver finds the SIGNAL symbol, its
// equalisation and the engine's bit-error measurement. Apply sends the engine record with only its
// bit-error group valid, then a valid 802.11a record, and selects receiver type 2.
class CJWLANRcvrForm : public CJRcvrForm {
 public:
  // Control ids of the dialog.
  enum : int {
    kAutoDetect = 1109,
    kBitRate = 1056,
    kNumSymbols = 1057,
    kEqOn = 1110,
    kMeasureBER = 1187,
    kBitLocation = 1060,
  };

  static const CJChoiceCodes& BitRates();
  static const CJChoiceCodes& BitLocations();

  explicit CJWLANRcvrForm(CJThreadLink engine);

 protected:
  // Only a valid record is shown; a rate or bit location without an item leaves its list as it was.
  void Load() override;
  // With automatic detection the rate and count go out as 0, whatever the controls show. The count is
  // not checked: a text that is not one integer sends 0.
  void Apply() override;
  // Picking a rate or typing a count turns automatic detection off; picking a bit location turns the
  // bit-error measurement on.
  void ControlChanged(int id) override;
};
