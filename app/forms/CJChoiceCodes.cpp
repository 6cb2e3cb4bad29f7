#include "app/forms/CJChoiceCodes.h"

#include <utility>

#include "app/forms/CJFormState.h"

std::vector<std::string> CJChoiceCodes::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(items_.size());
  for (const Item& item : items_) texts.emplace_back(item.text);
  return texts;
}

void CJChoiceCodes::AddChoice(CJFormState& state, int choiceId, std::string label, int index) const {
  state.AddChoice(choiceId, std::move(label), Texts(), index);
}

int CJChoiceCodes::CodeAt(int index, int noSelection) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return noSelection;
  return items_[static_cast<std::size_t>(index)].code;
}

int CJChoiceCodes::IndexOf(int code) const {
  for (std::size_t k = 0; k < items_.size(); ++k) {
    if (items_[k].code == code) return static_cast<int>(k);
  }
  return -1;
}

int CJChoiceCodes::ReadChoice(const CJFormState& state, int choiceId, int noSelection) const {
  return CodeAt(state.GetIndex(choiceId), noSelection);
}

void CJChoiceCodes::ShowChoice(CJFormState& state, int choiceId, int code, Missing missing) const {
  const int index = IndexOf(code);
  if (index >= 0) {
    state.SetIndex(choiceId, index);
  } else if (missing == Missing::SelectFirst) {
    state.SetIndex(choiceId, 0);
  } else if (missing == Missing::ShowUnset) {
    state.SetIndex(choiceId, -1);
  }
}
