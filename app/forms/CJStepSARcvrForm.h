#pragma once

#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"

// The form of the "Stepped Spectrum Analyzer Control" dialog: the sweep range and the resolution
// bandwidth of the engine's stepped spectrum analyser. Unlike the other receiver dialogs it leaves the
// receiver type alone (the main window's menu selects the analyser) and refuses an RBW that is no
// number while "Auto" is off; start and stop are checked by the analyser when it runs.
class CJStepSARcvrForm : public CJFormModel {
 public:
  // Control ids of the dialog.
  enum : int {
    kStartFreq = 1179,
    kStartUnits = 1180,  // frequency family, "MHz" at first
    kRBW = 1183,         // the edit field of a combo box that offers kRBWListItems
    kStopFreq = 1184,
    kStopUnits = 1185,  // frequency family, "MHz" at first
    kAutoRBW = 1186,
    kRBWUnits = 1187,  // frequency family, "kHz" at first
  };
  // Not a control: the change a dialog reports when the user picks an item of the RBW list (its text
  // already in kRBW). Typing into the list's edit field reports kRBW.
  static constexpr int kRBWListPick = -kRBW;
  static constexpr char kInvalidRBWMessage[] = "Invalid RBW value.";
  // The RBW that an automatic RBW sends, Hz.
  static constexpr double kAutoRBWHz = 1e6;

  explicit CJStepSARcvrForm(CJThreadLink engine);

 protected:
  // Each group of the record is shown only when it is valid.
  void Load() override;
  // Refuses a start, stop or (with "Auto" off) RBW that is no number before anything is sent.
  void Apply() override;
  // Picking an RBW from the list clears "Auto"; typing does not.
  void ControlChanged(int id) override;

 private:
  CJThreadLink engine_;
};
