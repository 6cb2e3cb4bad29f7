#pragma once

#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJPlotPersSpecForm.h"

// The modal "Persistence Spectrum" dialog of the persistence spectrum window: "Frequencies" ("Start",
// "Stop", their units and the automatic box), "Resolution Bandwidth" ("RBW", its unit and the
// automatic box), "Power Scale" ("Max power", "Min power" in dBm), "Persistence", "Number of spectra
// per input", "Overlay spectrum trace", "Accept" and "Cancel". The window builds it from its values,
// runs it with exec() and takes Result() after an accept.
class CWPlotPersSpecDlg final : public CWResidentDialog {
 public:
  CWPlotPersSpecDlg(std::unique_ptr<CJPlotPersSpecForm> form, QWidget* parent);

  [[nodiscard]] const CJPlotPersSpecValues& Result() { return static_cast<CJPlotPersSpecForm&>(Form()).Result(); }
};
