#pragma once

#include <memory>

#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJACPRPageForm.h"

// One tab of the "ACPR Measurements" sheet (CWACPRSheet): the band set's boxes and frequency fields
// with their unit buttons, and its averaging. It lives inside the sheet's tab widget; Escape goes to
// the sheet.
class CWACPRPage final : public CWResidentDialog {
 public:
  CWACPRPage(std::unique_ptr<CJACPRPageForm> form, QWidget* parent);

 protected:
  // A tab is placed by the sheet.
  void PlaceOnShow() override {}
  void reject() override;
};
