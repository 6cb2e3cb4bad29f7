#pragma once

#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJAxesLimitsForm.h"

// The modal "Axes Limits" dialog of an x-y plot window, or "Y Axis Limits" for the windows whose
// toolbar sets the vertical axis alone: the y title, "Max" and "Min" (or "/Div"), the y axis's "Auto
// Scale" and "Manual Scale", then the x axis's fields when the form has them, "Accept" and "Cancel".
// The window builds it from its limits, runs it with exec() and takes Result() after an accept.
class CWPlot2DLimitsDlg final : public CWResidentDialog {
 public:
  CWPlot2DLimitsDlg(std::unique_ptr<CJAxesLimitsForm> form, QWidget* parent);

  [[nodiscard]] const CJAxesLimits& Result() { return static_cast<CJAxesLimitsForm&>(Form()).Result(); }
};
