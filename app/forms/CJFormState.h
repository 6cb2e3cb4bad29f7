#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/forms/CJUnitsModel.h"

struct CJValueWithUnit;

// The kinds of control a form holds.
enum class CJControlKind {
  Edit,    // a text the user types (edit field)
  Text,    // a text the form writes (static text, read-only edit)
  Check,   // check box
  Choice,  // one of fixed items (drop-down list, group of radio buttons): an index
  List,    // lines the form writes (list box)
  Units,   // unit button
};

inline constexpr char kInvalidNumberMessage[] = "Invalid number in the field \"%s\".";
// A number that is not whole in a field of whole numbers is a number, so the message says what the
// field takes.
inline constexpr char kInvalidWholeNumberMessage[] = "Invalid number in the field \"%s\": it takes a whole number.";

// What the controls of one dialog hold, named by their control ids, without any Qt: the form model
// reads and writes it, the thin dialog shows it and writes the user's changes back. A form declares
// its controls once (Add*); using an undeclared id, or an id as another kind, is a coding error.
class CJFormState {
 public:
  // Declaring controls. label names the control in messages ("Invalid number in the field ...") and
  // is the text the dialog shows beside it.
  void AddEdit(int id, std::string label, std::string text = {});
  void AddText(int id, std::string text = {});
  void AddCheck(int id, std::string label, bool checked = false);
  void AddChoice(int id, std::string label, std::vector<std::string> items, int index = 0);
  void AddList(int id, std::string label);
  void AddUnits(int id, int unitCode);

  [[nodiscard]] bool Has(int id) const { return controls_.count(id) != 0; }
  [[nodiscard]] CJControlKind KindOf(int id) const;
  [[nodiscard]] const std::string& GetLabel(int id) const;
  // Every declared id, rising.
  [[nodiscard]] std::vector<int> Ids() const;

  // Edit and Text controls.
  [[nodiscard]] const std::string& GetText(int id) const;
  void SetText(int id, std::string text);
  // Check boxes.
  [[nodiscard]] bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);
  // Choices: the index of the chosen item (-1 for none).
  [[nodiscard]] int GetIndex(int id) const;
  void SetIndex(int id, int index);
  // Items of a choice or the lines of a list.
  [[nodiscard]] const std::vector<std::string>& GetItems(int id) const;
  void SetItems(int id, std::vector<std::string> items);
  // Unit buttons.
  [[nodiscard]] const CJUnitsModel& Units(int id) const;
  CJUnitsModel& Units(int id);
  // Any control: greyed out or not.
  [[nodiscard]] bool IsEnabled(int id) const;
  void SetEnabled(int id, bool enabled);

  // Numbers typed into edits: the text must be one number (read as "%lf" or "%d" read it, never in the
  // process locale) with nothing but blanks around it, and finite; otherwise CJError
  // "Invalid number in the field \"<label>\"." (ReadInt: kInvalidWholeNumberMessage).
  [[nodiscard]] double ReadDouble(int editId) const;
  [[nodiscard]] int ReadInt(int editId) const;
  // ReadInt of a field that takes lowest to highest: any other text is refused with CJError
  // "The field \"<label>\" takes a whole number from <lowest> to <highest>.".
  [[nodiscard]] int ReadIntInRange(int editId, int lowest, int highest) const;
  // ReadDouble without the error: none when the text is not one finite number.
  [[nodiscard]] std::optional<double> TryReadDouble(int editId) const;
  // ReadInt without the error: none when the text is not one integer.
  [[nodiscard]] std::optional<int> TryReadInt(int editId) const;
  // The text of an edit that takes at most maxChars characters (a path, a name): a longer text is
  // refused, never cut, since a cut path names another file. CJError
  // "The field \"<label>\" holds <n> characters; it takes at most <maxChars>.".
  [[nodiscard]] const std::string& ReadBoundedText(int editId, std::size_t maxChars) const;
  // ReadDouble times the multiplier of the unit button.
  [[nodiscard]] double ReadWithUnits(int editId, int unitsId) const;

  // Shows a value in an edit with a unit button: the button picks the unit for the value's magnitude,
  // the edit shows the value in that unit with the given decimals.
  void ShowWithUnits(int editId, int unitsId, double value, int decimals);
  // Shows a value in an edit in the unit its button shows now, with the given decimals (fields that
  // share one button, or whose decimals depend on the unit picked).
  void ShowInUnits(int editId, int unitsId, double value, int decimals);
  // ShowWithUnits with the decimals of time fields (TimeDecimals).
  void ShowTimeWithUnits(int editId, int unitsId, double seconds);
  // The decimals of a time in the unit of its button: max(3, int(log10(multiplier / 1e-6) + 0.01)), so
  // 6 in "sec" and 3 in the smaller units.
  [[nodiscard]] static int TimeDecimals(const CJUnitsModel& units);
  // Writes a formatter's result into a value text and a unit text (a missing unit leaves the unit
  // text as it is).
  void ShowValueWithUnit(int valueId, int unitTextId, const CJValueWithUnit& shown);
  // The unit letter rule of the unit button on the edit's text (CJUnitsModel::HandleUnitLetter);
  // true when the text and the unit changed.
  bool HandleUnitLetter(int editId, int unitsId);

  // What a show put into the controls that display a record, so that Apply can keep a value the user
  // left alone exactly as the record holds it: a control shows a value rounded to its decimals, and a
  // list shows a code it has no item for as another item or as none. ForgetShown drops what the last
  // show marked (a new show begins); MarkShown remembers what a control holds now; MarkTouched notes
  // that the user acted on a control (typed, clicked, chose, picked a unit), even to put back what was
  // shown there.
  void ForgetShown();
  void MarkShown(int id);
  void MarkTouched(int id);
  // True when the control was marked shown since the last ForgetShown, the user has not touched it and
  // it still holds what it held then.
  [[nodiscard]] bool IsAsShown(int id) const;

 private:
  struct Control {
    CJControlKind kind = CJControlKind::Text;
    std::string label;
    std::string text;
    bool checked = false;
    int index = -1;
    std::vector<std::string> items;
    std::optional<CJUnitsModel> units;
    bool enabled = true;
  };

  Control& Add(int id, CJControlKind kind, std::string label);
  const Control& Get(int id, CJControlKind kind) const;
  Control& Get(int id, CJControlKind kind);
  const Control& GetAny(int id) const;
  const Control& GetTextual(int id) const;
  [[noreturn]] void ThrowInvalidNumber(int editId, const char* message) const;

  std::map<int, Control> controls_;
  std::map<int, Control> shown_;  // the controls MarkShown remembered, as they were then
  std::set<int> touched_;
};
