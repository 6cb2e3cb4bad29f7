#include "app/dialogs/CWUnitsButton.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

CWUnitsButton::CWUnitsButton(int unitCode, QWidget* parent)
    : QPushButton(parent), units_(unitCode), menu_(new QMenu(this)) {
  // A dialog's Enter means Apply, never a unit menu.
  setAutoDefault(false);
  BuildUnitMenu();
  setMenu(menu_);
  connect(menu_, &QMenu::aboutToShow, this, [this] { CheckCurrentUnit(); });
  FitWidestLabel();
  UpdateLabel();
}

void CWUnitsButton::FitWidestLabel() {
  // Wide enough for every unit of the family, so that a new unit never moves the dialog's layout.
  int widest = 0;
  for (const int code : CJUnitsModel::MenuCodes(units_.GetFamily())) {
    setText(QString::fromUtf8(CJUnitsModel::LabelOf(code)));
    widest = std::max(widest, sizeHint().width());
  }
  setMinimumWidth(widest);
}

void CWUnitsButton::SetUnitCode(int code) {
  if (units_.SetCode(code)) UpdateLabel();
}

void CWUnitsButton::SetUnitsForValue(double value) {
  units_.SetUnitsForValue(value);
  UpdateLabel();
}

void CWUnitsButton::HandleEditUnitLetter(QLineEdit* edit) {
  if (edit == nullptr) return;
  std::string text = edit->text().toStdString();
  if (!units_.HandleUnitLetter(text)) return;
  // setText leaves the cursor at the end of the new text and scrolls it into view.
  edit->setText(QString::fromStdString(text));
  UpdateLabel();
}

QAction* CWUnitsButton::MenuAction(int menuId) const {
  for (QAction* action : menu_->actions()) {
    if (action->data().toInt() == menuId) return action;
  }
  return nullptr;
}

void CWUnitsButton::BuildUnitMenu() {
  menu_->clear();
  // One unit is current: the menu shows it as the chosen one of a group.
  auto* group = new QActionGroup(menu_);
  group->setExclusive(true);
  for (const int code : CJUnitsModel::MenuCodes(units_.GetFamily())) {
    QAction* action = menu_->addAction(QString::fromUtf8(CJUnitsModel::LabelOf(code)));
    const int menuId = CJUnitsModel::MenuIdOf(code);
    action->setData(menuId);
    action->setCheckable(true);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, menuId] { OnUnitMenuCommand(menuId); });
  }
}

void CWUnitsButton::CheckCurrentUnit() {
  const int current = CJUnitsModel::MenuIdOf(units_.GetCode());
  for (QAction* action : menu_->actions()) action->setChecked(action->data().toInt() == current);
}

void CWUnitsButton::OnUnitMenuCommand(int menuId) {
  if (!units_.SetCode(CJUnitsModel::CodeOfMenuId(menuId))) return;
  UpdateLabel();
  emit clicked(false);
}

void CWUnitsButton::UpdateLabel() { setText(QString::fromUtf8(units_.GetLabel())); }
