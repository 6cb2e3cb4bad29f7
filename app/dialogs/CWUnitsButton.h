#pragma once

#include <QPushButton>

#include <string>

#include "app/forms/CJUnitsModel.h"

class QLineEdit;
class QMenu;

// The small push button beside a numeric edit that shows the field's unit; pressing it opens the
// menu of the units of its family (built once, for the family it has when constructed). A pick
// relabels the button and emits clicked(), so a dialog handles a unit change like a click. The unit
// logic is CJUnitsModel's; this class only shows it.
class CWUnitsButton : public QPushButton {
 public:
  // A code outside 1 to 21 starts at 1 (sec).
  explicit CWUnitsButton(int unitCode = CJUnitsModel::kSec, QWidget* parent = nullptr);

  [[nodiscard]] const CJUnitsModel& Units() const { return units_; }
  [[nodiscard]] int GetUnitCode() const { return units_.GetCode(); }
  [[nodiscard]] double GetMultiplier() const { return units_.GetMultiplier(); }
  // Takes a code from 1 to 21 and relabels; other codes are ignored. Emits nothing.
  void SetUnitCode(int code);
  // CJUnitsModel::SetUnitsForValue, then relabels.
  void SetUnitsForValue(double value);
  // For the edit-change handlers of dialogs: the unit letter rule on the edit's text
  // (CJUnitsModel::HandleUnitLetter); when it applies, the changed text goes back into the edit with
  // the cursor at its end, and the button relabels. Nothing without an edit.
  void HandleEditUnitLetter(QLineEdit* edit);

  // The menu item of a menu command (36200 to 36220); null when the menu has none.
  [[nodiscard]] QAction* MenuAction(int menuId) const;

 private:
  void BuildUnitMenu();
  void FitWidestLabel();
  void CheckCurrentUnit();
  void OnUnitMenuCommand(int menuId);
  void UpdateLabel();

  CJUnitsModel units_;
  QMenu* menu_;  // owned as a child
};
