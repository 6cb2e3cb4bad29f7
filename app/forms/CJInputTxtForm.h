#pragma once

#include <string>

#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"

// The form of the modal "Txt File Parameters" dialog, which the input dialog runs for text files
// whose layout carries no centre frequency, and for those that carry no sample rate either: the
// numbers the layout lacks and, for ADI text data, whether it is rescaled, all kept by the data
// manager (slot 0 for the rate and frequency). The numbers start as those entered for the file when
// it is the one slot 0 holds already, and empty for any other file: another file's numbers shown
// beside this one would be taken for its own.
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

  // fileName: the file the numbers are asked for.
  CJInputTxtForm(CJThreadLink dataManager, Asked asked, std::string fileName);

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
  std::string fileName_;
};
