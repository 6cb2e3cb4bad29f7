#pragma once

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "app/forms/CJFormModel.h"

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class CWUnitsButton;

// The thin Qt half of a resident settings dialog: a modeless dialog of the GUI thread, created once
// by the main window (its parent), hidden until shown and only hidden again, never destroyed before
// the program ends. It shows its form's state (CJFormModel) in the controls bound to the state's
// ids, writes each user change back and runs the form's change rules, and calls the form on show and
// Apply:
//   show (ShowResident on a hidden dialog): CJFormModel::OnShow, centre over the main window, refresh;
//     a show that the form refuses (a busy instrument) leaves the dialog hidden; showing a visible
//     dialog only raises it (nothing is read again);
//   Apply (the default button, so Enter): CJFormModel::OnApply; when it ran through, raise the main
//     window and hide; otherwise stay visible with the user's entries (the error was reported);
//   Close, Escape and the close box: raise the main window and hide; nothing is sent.
//
// A dialog derives from this class, builds its controls in its constructor, binds each to its form's
// id (Bind*, or the Add*Row helpers that also make the label and the unit button) and adds
// MakeApplyButton / MakeCloseButton. It has no logic of its own beyond layout.
class CWResidentDialog : public QDialog {
 public:
  // mainWindow may be null (no centring); raiseMainWindow brings the main window to the front (may be
  // empty).
  CWResidentDialog(std::unique_ptr<CJFormModel> form, QWidget* mainWindow,
                   std::function<void()> raiseMainWindow);
  ~CWResidentDialog() override;

  [[nodiscard]] CJFormModel& Form() { return *form_; }

  // The main window's or UI manager's "show dialog n": shows a hidden dialog (which reads its record)
  // or raises a visible one.
  void ShowResident();
  // Writes the form's state into every bound control.
  void RefreshControls();

 protected:
  // Binding controls to the form's ids. Each bound control shows the state on RefreshControls; a user
  // change (typing, a click, a choice, a unit pick) goes into the state and runs the change rules.
  void BindEdit(int id, QLineEdit* edit);
  void BindText(int id, QLabel* text);
  void BindText(int id, QLineEdit* readOnlyEdit);
  void BindCheck(int id, QAbstractButton* box);
  void BindChoice(int id, QComboBox* list);
  // A group of radio buttons, button k for item k.
  void BindChoice(int id, const std::vector<QAbstractButton*>& radios);
  void BindList(int id, QListWidget* list);
  void BindUnits(int id, CWUnitsButton* button);

  // One grid row: the edit's label, the edit and, when unitsId is not 0, its unit button. Returns the
  // edit.
  QLineEdit* AddEditRow(QGridLayout* grid, int row, int editId, int unitsId = 0);
  // One grid row for a read-only value: the label text, the value and its unit text (unitTextId 0:
  // none).
  QLineEdit* AddTextRow(QGridLayout* grid, int row, const QString& label, int valueId,
                        int unitTextId = 0);

  // A drop-down list with an edit field (editable combo box) that offers items; its edit field is
  // bound to editId. Picking an item writes its text into editId and runs the change rules for
  // pickedId (editId when a pick counts as typing).
  QComboBox* MakeEditableList(int editId, std::span<const char* const> items, int pickedId);

  // Runs the form's change rule for id when the user has done with edit: left it or pressed Enter.
  void RunRuleWhenEdited(QLineEdit* edit, int id);
  // A button that runs the form's change rule for id (Browse, Make Gammas ...); never the default.
  QPushButton* MakeActionButton(const QString& text, int id);

  // The default button (Enter), which runs Apply.
  QPushButton* MakeApplyButton(const QString& text = QStringLiteral("Apply"));
  // A button that closes like the close box ("Close" or "Cancel").
  QPushButton* MakeCloseButton(const QString& text = QStringLiteral("Close"));
  // The two buttons at the right of one row, as the modal settings dialogs end ("Accept", "Cancel").
  QHBoxLayout* MakeButtonRow(const QString& applyText, const QString& closeText);
  // One row with the buttons at its right, in order, as every dialog ends.
  static QHBoxLayout* ButtonsAtRight(std::initializer_list<QWidget*> buttons);

  // Where the dialog appears on each show; centred over the main window unless a dialog says else.
  virtual void PlaceOnShow();
  // An Apply that ran through hides the dialog without raising the main window (the close keeps
  // raising it).
  void KeepMainWindowBehindOnApply() { raiseOnApply_ = false; }

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape.
  void reject() override;

 private:
  void OnApplyButton();
  void OnCloseModelessDialog();
  // A user change of control id: the form's rules, then the controls show the outcome.
  void OnUserChange(int id);
  // Keeps a control in step with the state: refresh shows the state, enabled follows it.
  void AddRefresher(int id, QWidget* widget, std::function<void()> refresh);

  std::unique_ptr<CJFormModel> form_;
  QWidget* mainWindow_;
  std::function<void()> raiseMainWindow_;
  std::vector<std::function<void()>> refreshers_;
  bool raiseOnApply_ = true;
  bool loadedForShow_ = false;  // ShowResident has run the form's show for the coming showEvent
};
