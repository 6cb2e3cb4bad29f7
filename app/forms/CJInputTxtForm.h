#pragma once

#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"

// The form of the modal "Txt File Parameters" dialog, which the input dialog runs for text files
// whose layout carries no centre frequency, and for those that carry no sample rate either: the
// numbers the layout lacks and, for ADI text data, whether it is rescaled, all kept by the data
// manager (slot 0 for the rate and frequency).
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
  // What a layout leaves to the dialog: the ADI DPG layouts carry neither number (and their values
  // may be rescaled); the generic layouts take their sample rate from their time column.
  enum class Asked { kAllParameters, kCenterFreqOnly };

  CJInputTxtForm(CJThreadLink dataManager, Asked asked);

  [[nodiscard]] Asked GetAsked() const { return asked_; }

 protected:
  void Load() override;
  // The numbers asked are checked before anything is sent; what is not asked is not sent.
  void Apply() override;
  // A unit letter typed into an edit switches its unit.
  void ControlChanged(int id) override;

 private:
  CJThreadLink dataManager_;
  Asked asked_;
};
