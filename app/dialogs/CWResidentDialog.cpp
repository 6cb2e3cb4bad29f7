#include "app/dialogs/CWResidentDialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

#include "app/dialogs/CWUnitsButton.h"

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

QStringList ToQt(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list.push_back(ToQt(item));
  return list;
}

}  // namespace

CWResidentDialog::CWResidentDialog(std::unique_ptr<CJFormModel> form, QWidget* mainWindow,
                                   std::function<void()> raiseMainWindow)
    : QDialog(mainWindow),
      form_(std::move(form)),
      mainWindow_(mainWindow),
      raiseMainWindow_(std::move(raiseMainWindow)) {
  setModal(false);
  setSizeGripEnabled(false);
}

CWResidentDialog::~CWResidentDialog() {
  // The controls outlive this part of the dialog (QWidget deletes them later), and an edit that loses
  // the focus as it goes emits editingFinished: its rule must not reach the form, which goes first.
  for (QObject* control : findChildren<QObject*>()) QObject::disconnect(control, nullptr, this, nullptr);
}

void CWResidentDialog::ShowResident() {
  if (!isVisible()) {
    // The record is read before the dialog appears, so that a show the form refuses never flashes up.
    if (!form_->OnShow()) return;
    loadedForShow_ = true;
    show();
    loadedForShow_ = false;
  }
  raise();
  activateWindow();
}

void CWResidentDialog::RefreshControls() {
  for (const auto& refresh : refreshers_) refresh();
}

void CWResidentDialog::AddRefresher(int id, QWidget* widget, std::function<void()> refresh) {
  refreshers_.push_back([this, id, widget, refresh = std::move(refresh)] {
    const QSignalBlocker quiet(widget);
    refresh();
    widget->setEnabled(form_->State().IsEnabled(id));
  });
  refreshers_.back()();
}

void CWResidentDialog::OnUserChange(int id) {
  form_->OnControlChanged(id);
  RefreshControls();
}

void CWResidentDialog::BindEdit(int id, QLineEdit* edit) {
  AddRefresher(id, edit, [this, id, edit] {
    const QString text = ToQt(form_->State().GetText(id));
    // Rewriting an unchanged text would move the cursor while the user types.
    if (edit->text() != text) edit->setText(text);
  });
  connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
    form_->State().SetText(id, text.toStdString());
    OnUserChange(id);
  });
}

void CWResidentDialog::BindText(int id, QLabel* text) {
  AddRefresher(id, text, [this, id, text] { text->setText(ToQt(form_->State().GetText(id))); });
}

void CWResidentDialog::BindText(int id, QLineEdit* readOnlyEdit) {
  readOnlyEdit->setReadOnly(true);
  // Shown on the dialog's own background, so that nobody tries to type into it.
  QPalette palette = readOnlyEdit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  readOnlyEdit->setPalette(palette);
  readOnlyEdit->setFocusPolicy(Qt::ClickFocus);
  AddRefresher(id, readOnlyEdit, [this, id, readOnlyEdit] {
    readOnlyEdit->setText(ToQt(form_->State().GetText(id)));
    readOnlyEdit->setCursorPosition(0);
  });
}

void CWResidentDialog::BindCheck(int id, QAbstractButton* box) {
  box->setCheckable(true);
  AddRefresher(id, box, [this, id, box] { box->setChecked(form_->State().IsChecked(id)); });
  connect(box, &QAbstractButton::clicked, this, [this, id](bool checked) {
    form_->State().SetChecked(id, checked);
    OnUserChange(id);
  });
}

void CWResidentDialog::BindChoice(int id, QComboBox* list) {
  AddRefresher(id, list, [this, id, list] {
    const QStringList items = ToQt(form_->State().GetItems(id));
    QStringList shown;
    for (int k = 0; k < list->count(); ++k) shown.push_back(list->itemText(k));
    if (shown != items) {
      list->clear();
      list->addItems(items);
    }
    list->setCurrentIndex(form_->State().GetIndex(id));
  });
  connect(list, &QComboBox::activated, this, [this, id](int index) {
    form_->State().SetIndex(id, index);
    OnUserChange(id);
  });
}

void CWResidentDialog::BindChoice(int id, const std::vector<QAbstractButton*>& radios) {
  for (std::size_t k = 0; k < radios.size(); ++k) {
    QAbstractButton* radio = radios[k];
    const int index = static_cast<int>(k);
    radio->setCheckable(true);
    radio->setAutoExclusive(true);
    AddRefresher(id, radio, [this, id, radio, index] {
      radio->setText(ToQt(form_->State().GetItems(id).at(static_cast<std::size_t>(index))));
      radio->setChecked(form_->State().GetIndex(id) == index);
    });
    connect(radio, &QAbstractButton::clicked, this, [this, id, index] {
      form_->State().SetIndex(id, index);
      OnUserChange(id);
    });
  }
}

void CWResidentDialog::BindList(int id, QListWidget* list) {
  AddRefresher(id, list, [this, id, list] {
    list->clear();
    list->addItems(ToQt(form_->State().GetItems(id)));
  });
}

void CWResidentDialog::BindUnits(int id, CWUnitsButton* button) {
  AddRefresher(id, button,
               [this, id, button] { button->SetUnitCode(form_->State().Units(id).GetCode()); });
  connect(button, &QAbstractButton::clicked, this, [this, id, button] {
    form_->State().Units(id).SetCode(button->GetUnitCode());
    OnUserChange(id);
  });
}

QLineEdit* CWResidentDialog::AddEditRow(QGridLayout* grid, int row, int editId, int unitsId) {
  auto* label = new QLabel(ToQt(form_->State().GetLabel(editId)), this);
  auto* edit = new QLineEdit(this);
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  BindEdit(editId, edit);
  if (unitsId != 0) {
    auto* button = new CWUnitsButton(form_->State().Units(unitsId).GetCode(), this);
    grid->addWidget(button, row, 2);
    BindUnits(unitsId, button);
  }
  return edit;
}

QLineEdit* CWResidentDialog::AddTextRow(QGridLayout* grid, int row, const QString& label,
                                        int valueId, int unitTextId) {
  auto* value = new QLineEdit(this);
  grid->addWidget(new QLabel(label, this), row, 0);
  grid->addWidget(value, row, 1);
  BindText(valueId, value);
  if (unitTextId != 0) {
    auto* unit = new QLabel(this);
    grid->addWidget(unit, row, 2);
    BindText(unitTextId, unit);
  }
  return value;
}

QComboBox* CWResidentDialog::MakeEditableList(int editId, std::span<const char* const> items, int pickedId) {
  auto* list = new QComboBox(this);
  list->setEditable(true);
  list->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : items) list->addItem(item);
  BindEdit(editId, list->lineEdit());
  connect(list, &QComboBox::textActivated, this, [this, editId, pickedId](const QString& text) {
    form_->State().SetText(editId, text.toStdString());
    OnUserChange(pickedId);
  });
  return list;
}

void CWResidentDialog::RunRuleWhenEdited(QLineEdit* edit, int id) {
  connect(edit, &QLineEdit::editingFinished, this, [this, id] { OnUserChange(id); });
}

QPushButton* CWResidentDialog::MakeActionButton(const QString& text, int id) {
  auto* button = new QPushButton(text, this);
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, id] { OnUserChange(id); });
  return button;
}

QPushButton* CWResidentDialog::MakeApplyButton(const QString& text) {
  auto* button = new QPushButton(text, this);
  button->setDefault(true);
  connect(button, &QPushButton::clicked, this, [this] { OnApplyButton(); });
  return button;
}

QPushButton* CWResidentDialog::MakeCloseButton(const QString& text) {
  auto* button = new QPushButton(text, this);
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this] { OnCloseModelessDialog(); });
  return button;
}

QHBoxLayout* CWResidentDialog::MakeButtonRow(const QString& applyText, const QString& closeText) {
  return ButtonsAtRight({MakeApplyButton(applyText), MakeCloseButton(closeText)});
}

QHBoxLayout* CWResidentDialog::ButtonsAtRight(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QWidget* button : buttons) row->addWidget(button);
  return row;
}

void CWResidentDialog::PlaceOnShow() {
  if (mainWindow_ == nullptr) return;
  adjustSize();
  QRect frame = frameGeometry();
  frame.moveCenter(mainWindow_->frameGeometry().center());
  move(frame.topLeft());
}

void CWResidentDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window-system show (restoring from minimised) is no show of the dialog.
  if (event->spontaneous()) return;
  PlaceOnShow();
  // Shown otherwise than by ShowResident (exec): read here; a refusal is only shown.
  if (!loadedForShow_) form_->OnShow();
  RefreshControls();
}

void CWResidentDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  OnCloseModelessDialog();
}

void CWResidentDialog::reject() { OnCloseModelessDialog(); }

void CWResidentDialog::OnApplyButton() {
  const bool applied = form_->OnApply();
  RefreshControls();
  if (!applied) return;
  // A dialog run modally (exec) reports the applied values as accepted.
  setResult(QDialog::Accepted);
  if (raiseOnApply_) {
    OnCloseModelessDialog();
  } else {
    hide();
  }
}

void CWResidentDialog::OnCloseModelessDialog() {
  if (raiseMainWindow_) raiseMainWindow_();
  hide();
}
