#pragma once

#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"

// The form of the modal "Txt File Parameters" dialog, which the input dialog runs for text files
// whose layout carries no sample rate or centre frequency: those two and whether ADI text data is
// rescaled, all kept by the data manager (slot 0 for the rate and frequency).
class CJInputTxtForm : public CJFormModel {
 public:
  // Control ids of the dialog.
  enum : int {
    kSampleRate = 1083,
    kCenterFreq = 1084,
    kSampleRateUnits = 1089,
    kCenterFreqUnits = 1090,
    kNormalize = 1195,
  };

  explicit CJInputTxtForm(CJThreadLink dataManager);

 protected:
  void Load() override;
  // Both numbers are checked before anything is sent.
  void Apply() override;
  // A unit letter typed into an edit switches its unit.
  void ControlChanged(int id) override;

 private:
  CJThreadLink dataManager_;
};
