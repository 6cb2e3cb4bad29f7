#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/forms/CJChoiceCodes.h"
#include "app/forms/CJFormState.h"
#include "core/NumberText.h"
#include "core/UnitStrings.h"

// The decimals a number shows in an edit: a fixed count, a count per unit of its button, as many as
// the value shown in its unit needs (CalcNumDecimals), or those of a time (CJFormState::TimeDecimals).
class CJFormDecimals {
 public:
  // Implicit, so that a row reads "3" or "SteppingDecimals" where the decimals stand.
  CJFormDecimals(int count) : count_(count) {}  // NOLINT(google-explicit-constructor)
  CJFormDecimals(int (*ofUnit)(int unitCode))   // NOLINT(google-explicit-constructor)
      : rule_(Rule::OfUnit), ofUnit_(ofUnit) {}
  [[nodiscard]] static CJFormDecimals AsNeeded() { return CJFormDecimals(Rule::AsNeeded); }
  [[nodiscard]] static CJFormDecimals OfTime() { return CJFormDecimals(Rule::OfTime); }

  [[nodiscard]] int In(const CJUnitsModel& units, double value) const {
    switch (rule_) {
      case Rule::OfUnit:
        return ofUnit_(units.GetCode());
      case Rule::AsNeeded:
        return static_cast<int>(CalcNumDecimals(value / units.GetMultiplier()));
      case Rule::OfTime:
        return CJFormState::TimeDecimals(units);
      case Rule::Count:
        break;
    }
    return count_;
  }

 private:
  enum class Rule { Count, OfUnit, AsNeeded, OfTime };
  explicit CJFormDecimals(Rule rule) : rule_(rule) {}

  Rule rule_ = Rule::Count;
  int count_ = 0;
  int (*ofUnit_)(int) = nullptr;
};

// How a form's controls show the fields of one settings record and read them back: one row per field
// names the control, the record's field (a pointer to member, or an accessor for an element of an
// array) and how the two convert (a choice list's codes, a unit button, the decimals shown). Load and
// Apply walk the same rows, so a form states each field once.
//
// Apply reads the rows in table order into the record the form has prepared (the target's record in
// force, with the form's fixed fields), and the first control that refuses its text (CJError "Invalid
// number in the field ...") stops it: the rows stand in the order in which the dialog checks its
// fields, and nothing is sent before the whole record is read. A row whose controls hold what Load
// showed and that the user has not touched (CJFormState::IsAsShown) is not read: its field keeps the
// prepared value exactly, however the control rounded it or whichever item stood for a code the list
// does not offer; a row that an earlier row's change brings into use (OnlyWhen) is read all the same.
// Load writes every row and marks its controls shown; what a form shows only under a condition (a
// valid record, a valid group) it decides before calling Load, and a row it did not show is read from
// whatever its controls hold.
template <class Record>
class CJFormBinding {
 public:
  using Shower = std::function<void(CJFormState&, const Record&)>;
  using Reader = std::function<void(const CJFormState&, Record&)>;

  class Row {
   public:
    // A check box: checked is true.
    template <class Field>
    static Row Check(int checkId, Field field) {
      return Row({checkId},
                 [=](CJFormState& state, const Record& record) { state.SetChecked(checkId, Get(field, record)); },
                 [=](const CJFormState& state, Record& record) { Set(field, record, state.IsChecked(checkId)); });
    }
    // A list of codes: Load selects the field's item, and a code without one does as missing says;
    // Apply gives the selected item's code, and without a selection noSelection, or the field's value
    // as the form prepared it when there is none.
    template <class Field>
    static Row Choice(int choiceId, Field field, const CJChoiceCodes& codes, CJChoiceCodes::Missing missing,
                      std::optional<int> noSelection = std::nullopt) {
      return Row({choiceId},
                 [=, &codes](CJFormState& state,
                             const Record& record) { codes.ShowChoice(state, choiceId, Get(field, record), missing); },
                 [=, &codes](const CJFormState& state, Record& record) {
                   Set(field, record, codes.ReadChoice(state, choiceId, noSelection.value_or(Get(field, record))));
                 });
    }
    // A list whose items follow a rule: indexOf gives the item of a code, codeOf the code of an item
    // (of -1 too, no selection).
    template <class Field>
    static Row Indexed(int choiceId, Field field, int (*indexOf)(int code), int (*codeOf)(int index)) {
      return Row(
          {choiceId},
          [=](CJFormState& state, const Record& record) { state.SetIndex(choiceId, indexOf(Get(field, record))); },
          [=](const CJFormState& state, Record& record) { Set(field, record, codeOf(state.GetIndex(choiceId))); });
    }
    // An edit of a number with fixed decimals; Apply refuses a text that is no number.
    template <class Field>
    static Row Number(int editId, Field field, int decimals) {
      return Row(
          {editId},
          [=](CJFormState& state, const Record& record) {
            state.SetText(editId, FormatFixed(Get(field, record), decimals));
          },
          [=](const CJFormState& state, Record& record) { Set(field, record, state.ReadDouble(editId)); });
    }
    // An edit of a whole number; Apply refuses a text that is not one.
    template <class Field>
    static Row Whole(int editId, Field field) {
      return Row({editId}, ShowWhole(editId, field),
                 [=](const CJFormState& state, Record& record) { Set(field, record, state.ReadInt(editId)); });
    }
    // An edit of a whole number from lowest to highest; Apply refuses any other text, naming the range
    // (CJFormState::ReadIntInRange).
    template <class Field>
    static Row WholeInRange(int editId, Field field, int lowest, int highest) {
      return Row({editId}, ShowWhole(editId, field), [=](const CJFormState& state, Record& record) {
        Set(field, record, state.ReadIntInRange(editId, lowest, highest));
      });
    }
    // An edit of a whole number whose Apply leaves the field as the form prepared it when the text is
    // not one (the dialog does not check it).
    template <class Field>
    static Row WholeOrKeep(int editId, Field field) {
      return Row({editId}, ShowWhole(editId, field), [=](const CJFormState& state, Record& record) {
        Set(field, record, state.TryReadInt(editId).value_or(Get(field, record)));
      });
    }
    // An edit with its own unit button: Load picks the unit for the value and shows the value in it;
    // Apply refuses a text that is no number and multiplies by the unit.
    template <class Field>
    static Row WithUnits(int editId, int unitsId, Field field, CJFormDecimals decimals) {
      return Row(
          {editId, unitsId},
          [=](CJFormState& state, const Record& record) {
            state.Units(unitsId).SetUnitsForValue(Get(field, record));
            ShowInUnitsOf(state, editId, unitsId, Get(field, record), decimals);
          },
          ReadWithUnits(editId, unitsId, field));
    }
    // An edit that shares its unit button with others: Load shows the value in the unit the form
    // picked before; Apply as WithUnits.
    template <class Field>
    static Row InUnits(int editId, int unitsId, Field field, CJFormDecimals decimals) {
      return Row(
          {editId, unitsId},
          [=](CJFormState& state, const Record& record) {
            ShowInUnitsOf(state, editId, unitsId, Get(field, record), decimals);
          },
          ReadWithUnits(editId, unitsId, field));
    }

    // Apply reads the row only when flag, read by an earlier row, has the value value; otherwise the
    // field stays as the form prepared it, whatever the control shows. A row that the flag has just
    // brought into use (the prepared record's flag had the other value) is read even untouched: the
    // user, who changed the flag, takes what the control shows.
    template <class Flag>
    [[nodiscard]] Row OnlyWhen(Flag flag, bool value) && {
      return std::move(*this).OnlyWhen(
          std::function<bool(const Record&)>([flag, value](const Record& record) {
            return static_cast<bool>(Get(flag, record)) == value;
          }));
    }
    // Apply reads the row only when applies says so of the record as earlier rows read it.
    [[nodiscard]] Row OnlyWhen(std::function<bool(const Record&)> applies) && {
      apply_ = [applies, apply = std::move(apply_)](const CJFormState& state, Record& record) {
        if (applies(record)) apply(state, record);
      };
      applies_ = std::move(applies);
      return std::move(*this);
    }
    // Apply reads the row by the form's own rule (its own checks and messages) in place of the row's,
    // every time: the rule may depend on fields that earlier rows changed.
    [[nodiscard]] Row ReadBy(Reader reader) && {
      apply_ = std::move(reader);
      readAlways_ = true;
      return std::move(*this);
    }

    void Load(CJFormState& state, const Record& record) const { load_(state, record); }
    void Apply(const CJFormState& state, Record& record) const { apply_(state, record); }
    void MarkShown(CJFormState& state) const {
      for (const int id : ids_) state.MarkShown(id);
    }
    // Whether Apply has anything to read into built, which started as prepared: the user changed one of
    // the row's controls, an earlier row brought it into use, or it reads by the form's own rule.
    [[nodiscard]] bool IsToBeRead(const CJFormState& state, const Record& prepared, const Record& built) const {
      if (readAlways_) return true;
      if (applies_ && applies_(built) && !applies_(prepared)) return true;
      return !std::all_of(ids_.begin(), ids_.end(), [&state](int id) { return state.IsAsShown(id); });
    }

   private:
    Row(std::vector<int> ids, Shower load, Reader apply)
        : ids_(std::move(ids)), load_(std::move(load)), apply_(std::move(apply)) {}

    // A field is a pointer to member or an accessor that gives the field of a record.
    template <class Field>
    static decltype(auto) Get(const Field& field, const Record& record) {
      return std::invoke(field, record);
    }
    template <class Field, class Value>
    static void Set(const Field& field, Record& record, Value value) {
      auto& target = std::invoke(field, record);
      target = static_cast<std::remove_reference_t<decltype(target)>>(value);
    }
    template <class Field>
    static Shower ShowWhole(int editId, Field field) {
      return [=](CJFormState& state, const Record& record) {
        state.SetText(editId, std::to_string(Get(field, record)));
      };
    }
    static void ShowInUnitsOf(CJFormState& state, int editId, int unitsId, double value,
                              const CJFormDecimals& decimals) {
      state.ShowInUnits(editId, unitsId, value, decimals.In(state.Units(unitsId), value));
    }
    template <class Field>
    static Reader ReadWithUnits(int editId, int unitsId, Field field) {
      return [=](const CJFormState& state, Record& record) {
        Set(field, record, state.ReadWithUnits(editId, unitsId));
      };
    }

    std::vector<int> ids_;  // the controls that show the field
    Shower load_;
    Reader apply_;
    std::function<bool(const Record&)> applies_;  // OnlyWhen's condition; empty: always
    bool readAlways_ = false;
  };

  CJFormBinding(std::initializer_list<Row> rows) : rows_(rows) {}
  explicit CJFormBinding(std::vector<Row> rows) : rows_(std::move(rows)) {}

  // Shows the record in the controls and marks them shown.
  void Load(CJFormState& state, const Record& record) const {
    for (const Row& row : rows_) row.Load(state, record);
    // Marked once every row is written: a later row may pick the unit an earlier one shares.
    for (const Row& row : rows_) row.MarkShown(state);
  }
  // Reads the controls the user changed into the record, row by row; a refused text stops it (CJError).
  void Apply(const CJFormState& state, Record& record) const {
    const Record prepared = record;
    for (const Row& row : rows_) {
      if (row.IsToBeRead(state, prepared, record)) row.Apply(state, record);
    }
  }

 private:
  std::vector<Row> rows_;
};
