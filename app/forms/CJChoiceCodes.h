#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class CJFormState;

// The items of a drop-down list and the code each stands for, in list order, used both ways: the
// list's selection gives the code a record gets, a record's code selects its item. The lists of the
// receiver dialogs are seldom in code order, so the table is the only place that pairs them.
class CJChoiceCodes {
 public:
  struct Item {
    const char* text;
    int code;
  };
  // A code without an item keeps the list as it is, selects the first item, or shows no selection
  // (the setting is shown unset rather than as an item it does not hold).
  enum class Missing { KeepSelection, SelectFirst, ShowUnset };

  CJChoiceCodes(std::initializer_list<Item> items) : items_(items) {}

  [[nodiscard]] std::vector<std::string> Texts() const;
  // Declares the list in a form: these items, item index selected (-1: none until a record selects
  // one).
  void AddChoice(CJFormState& state, int choiceId, std::string label, int index = 0) const;
  // The code of item index; noSelection for -1 or an index past the list.
  [[nodiscard]] int CodeAt(int index, int noSelection) const;
  // The index of the code's item, -1 when no item has it.
  [[nodiscard]] int IndexOf(int code) const;

  // The code of the choice's selection (noSelection when there is none).
  [[nodiscard]] int ReadChoice(const CJFormState& state, int choiceId, int noSelection) const;
  // Selects the code's item in the choice; a code without an item does as missing says.
  void ShowChoice(CJFormState& state, int choiceId, int code, Missing missing) const;

 private:
  std::vector<Item> items_;
};
