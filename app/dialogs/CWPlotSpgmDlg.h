#pragma once

#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJPlotSpgmForm.h"

// The modal "Spectrogram Settings" dialog of the spectrogram window: "Time Range" ("Desired range"
// with its unit and "Auto"), "Frequencies" ("Start", "Stop", their units and "Auto"), "RBW" (a list
// that takes typing, its unit and "Auto"), "DSP window", "Power Scale" ("Max", "Min" in dBm),
// "Colors", "Accept" and "Cancel". The window builds it from its values, runs it with exec() and takes
// Result() after an accept.
class CWPlotSpgmDlg final : public CWResidentDialog {
 public:
  CWPlotSpgmDlg(std::unique_ptr<CJPlotSpgmForm> form, QWidget* parent);

  [[nodiscard]] const CJPlotSpgmValues& Result() { return static_cast<CJPlotSpgmForm&>(Form()).Result(); }
};
