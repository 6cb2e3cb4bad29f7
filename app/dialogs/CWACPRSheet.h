#pragma once

#include <QDialog>

#include <memory>

#include "app/forms/CJACPRSheetForm.h"

class QTabWidget;

// The spectrum window's modal "ACPR Measurements" sheet: four tabs "Band 1" to "Band 4" (CWACPRPage),
// OK and Cancel, no Apply. OK ends the sheet only when the form accepted every shown page; Cancel,
// Escape and the close box end it changing nothing.
class CWACPRSheet final : public QDialog {
 public:
  CWACPRSheet(std::unique_ptr<CJACPRSheetForm> form, QWidget* parent);
  ~CWACPRSheet() override;

  [[nodiscard]] CJACPRSheetForm& Form() { return *form_; }
  [[nodiscard]] QTabWidget* Tabs() const { return tabs_; }

 private:
  void OnOKButton();

  std::unique_ptr<CJACPRSheetForm> form_;
  QTabWidget* tabs_;
};
