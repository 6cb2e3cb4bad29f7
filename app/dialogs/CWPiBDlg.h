#pragma once

#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJPiBForm.h"

// The spectrum window's modal "Power in A Band" dialog: the measurement's on box, two bands with
// their offsets and bandwidths, the averaging of both, "Accept" and "Cancel". The window's widget
// builds it from the window's measurement, runs it with exec() and takes the form's values after an
// accept.
class CWPiBDlg final : public CWResidentDialog {
 public:
  CWPiBDlg(std::unique_ptr<CJPiBForm> form, QWidget* parent);

  [[nodiscard]] const CJPiBForm& Result() { return static_cast<CJPiBForm&>(Form()); }
};
