#pragma once

#include <QDialog>

#include "core/CJErrorDlg.h"

class QListWidget;

// The error dialog "An Error Occurred": the list of CJErrorDlg's lines with "OK", "Show Details" and
// "Write to File".
class CWErrorDialog final : public QDialog {
 public:
  CWErrorDialog(const CJError& error, QWidget* parent);

  [[nodiscard]] const CJErrorDlg& GetModel() const { return model_; }

 private:
  void ShowLines();

  CJErrorDlg model_;
  QListWidget* list_;
};
