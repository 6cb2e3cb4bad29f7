/*
 * Keeps the contents of one dialog's controls in a map keyed by control id, where a lookup with a
 * wrong id or kind ends in a CJError. The Add methods fill the map once; getters, setters and
 * readers then go through GetAny, Get or GetTextual. Readers turn edit text into numbers, scaled
 * by a unit button where the field has one, and the Show methods do the reverse with rounding.
 * Since rounding loses digits, a show calls ForgetShown, fills the controls and calls MarkShown;
 * MarkTouched and IsAsShown later tell whether the exact value may be kept.
 */
#include "app/forms/CJFormState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "app/forms/UnitFormatters.h"
#include "core/CJError.h"
#include "core/CJTextNumbers.h"
#include "core/NumberText.h"

namespace {

constexpr char kUnknownControlMessage[] = "Coding error: the form has no such control.";
constexpr char kWrongKindMessage[] = "Coding error: the control is of another kind.";

// An empty rest passes too, since all_of is true for an empty range: after the number, "12" and
// "12 " are accepted and "12a" is not. The fixed list of characters keeps the answer independent
// of the process locale.
bool OnlyBlanksLeft(std::string_view rest) {
  return std::all_of(rest.begin(), rest.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  });
}

// Characters, not bytes, of a UTF-8 text: every byte but the continuation bytes starts one.
std::size_t CountFormChars(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx, so the mask 0xC0 yields 0x80 for them alone. The
  // bytes C3 A9 of one accented letter count as 1: C3 masks to C0, A9 to 80.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

}  // namespace

CJFormState::Control& CJFormState::Add(int id, CJControlKind kind, std::string label) {
  const auto [at, added] = controls_.try_emplace(id);
  // try_emplace leaves an existing entry alone, so a second declaration throws before it can
  // change the first one's kind, label or contents.
  if (!added) throw CJError("Coding error: the control id is declared twice.", "CJFormState::Add");
  at->second.kind = kind;
  at->second.label = std::move(label);
  return at->second;
}

void CJFormState::AddEdit(int id, std::string label, std::string text) {
  Add(id, CJControlKind::Edit, std::move(label)).text = std::move(text);
}

void CJFormState::AddText(int id, std::string text) {
  Add(id, CJControlKind::Text, {}).text = std::move(text);
}

void CJFormState::AddCheck(int id, std::string label, bool checked) {
  Add(id, CJControlKind::Check, std::move(label)).checked = checked;
}

void CJFormState::AddChoice(int id, std::string label, std::vector<std::string> items, int index) {
  Control& control = Add(id, CJControlKind::Choice, std::move(label));
  control.items = std::move(items);
  control.index = index;
}

void CJFormState::AddList(int id, std::string label) { Add(id, CJControlKind::List, std::move(label)); }

void CJFormState::AddUnits(int id, int unitCode) {
  Add(id, CJControlKind::Units, {}).units = CJUnitsModel(unitCode);
}

// Uses find rather than the map's operator[], which would insert an empty control for a mistyped
// id instead of failing.
const CJFormState::Control& CJFormState::GetAny(int id) const {
  const auto found = controls_.find(id);
  if (found == controls_.end()) throw CJError(kUnknownControlMessage, "CJFormState::Get");
  return found->second;
}

const CJFormState::Control& CJFormState::Get(int id, CJControlKind kind) const {
  const Control& control = GetAny(id);
  if (control.kind != kind) throw CJError(kWrongKindMessage, "CJFormState::Get");
  return control;
}

CJFormState::Control& CJFormState::Get(int id, CJControlKind kind) {
  // Casting const away is allowed because this overload runs on a non-const form state, whose map
  // entries are not const either. SetText, SetItems and SetEnabled rely on the same rule to share
  // the checks of the const lookups.
  return const_cast<Control&>(std::as_const(*this).Get(id, kind));
}

const CJFormState::Control& CJFormState::GetTextual(int id) const {
  const Control& control = GetAny(id);
  if (control.kind != CJControlKind::Edit && control.kind != CJControlKind::Text) {
    throw CJError(kWrongKindMessage, "CJFormState::Get");
  }
  return control;
}

CJControlKind CJFormState::KindOf(int id) const { return GetAny(id).kind; }

const std::string& CJFormState::GetLabel(int id) const { return GetAny(id).label; }

std::vector<int> CJFormState::Ids() const {
  std::vector<int> ids;
  ids.reserve(controls_.size());
  for (const auto& entry : controls_) ids.push_back(entry.first);
  return ids;
}

const std::string& CJFormState::GetText(int id) const { return GetTextual(id).text; }

void CJFormState::SetText(int id, std::string text) {
  const_cast<Control&>(GetTextual(id)).text = std::move(text);
}

bool CJFormState::IsChecked(int id) const { return Get(id, CJControlKind::Check).checked; }

void CJFormState::SetChecked(int id, bool checked) { Get(id, CJControlKind::Check).checked = checked; }

int CJFormState::GetIndex(int id) const { return Get(id, CJControlKind::Choice).index; }

void CJFormState::SetIndex(int id, int index) { Get(id, CJControlKind::Choice).index = index; }

const std::vector<std::string>& CJFormState::GetItems(int id) const {
  const Control& control = GetAny(id);
  if (control.kind != CJControlKind::Choice && control.kind != CJControlKind::List) {
    throw CJError(kWrongKindMessage, "CJFormState::Get");
  }
  return control.items;
}

void CJFormState::SetItems(int id, std::vector<std::string> items) {
  // Replaces the items alone; a choice keeps its index.
  const_cast<std::vector<std::string>&>(GetItems(id)) = std::move(items);
}

// AddUnits is the one place that declares a Units control and it fills the optional, so once the
// kind check has passed there is a value to dereference.
const CJUnitsModel& CJFormState::Units(int id) const { return *Get(id, CJControlKind::Units).units; }

CJUnitsModel& CJFormState::Units(int id) { return *Get(id, CJControlKind::Units).units; }

bool CJFormState::IsEnabled(int id) const { return GetAny(id).enabled; }

void CJFormState::SetEnabled(int id, bool enabled) { const_cast<Control&>(GetAny(id)).enabled = enabled; }

void CJFormState::ThrowInvalidNumber(int editId, const char* message) const {
  std::string text = message;
  // The message must contain "%s": without it find returns npos and replace throws
  // std::out_of_range instead of the CJError.
  text.replace(text.find("%s"), 2, GetLabel(editId));
  throw CJError(text);
}

double CJFormState::ReadDouble(int editId) const {
  const std::optional<double> value = TryReadDouble(editId);
  if (!value) ThrowInvalidNumber(editId, kInvalidNumberMessage);
  return *value;
}

std::optional<double> CJFormState::TryReadDouble(int editId) const {
  std::string_view text = Get(editId, CJControlKind::Edit).text;
  double value = 0.0;
  // The view, not the control's text, is moved past the number, so what OnlyBlanksLeft sees is the
  // rest after it. The finite check keeps infinities and NaN out of the records.
  if (!CJTextNumbers::ReadDouble(text, value) || !OnlyBlanksLeft(text) || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

int CJFormState::ReadInt(int editId) const {
  const std::optional<int> value = TryReadInt(editId);
  if (!value) ThrowInvalidNumber(editId, kInvalidWholeNumberMessage);
  return *value;
}

int CJFormState::ReadIntInRange(int editId, int lowest, int highest) const {
  const std::optional<int> value = TryReadInt(editId);
  // Unreadable and out-of-range texts share one message that names the range. Both bounds are
  // accepted: with 1 to 8, "1" and "8" pass while "0", "9" and "x" are refused.
  if (!value || *value < lowest || *value > highest) {
    throw CJError("The field \"" + GetLabel(editId) + "\" takes a whole number from " + std::to_string(lowest) +
                  " to " + std::to_string(highest) + ".");
  }
  return *value;
}

std::optional<int> CJFormState::TryReadInt(int editId) const {
  std::string_view text = Get(editId, CJControlKind::Edit).text;
  long long value = 0;
  // Reading into 64 bits first lets 3000000000 be recognised as too large for an int, where a
  // direct narrowing would give another number.
  if (!CJTextNumbers::ReadInt64(text, value) || !OnlyBlanksLeft(text) ||
      value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// Returns a reference to the control's own string, so a caller that needs the text after the next
// SetText must copy it. A text of exactly maxChars characters passes.
const std::string& CJFormState::ReadBoundedText(int editId, std::size_t maxChars) const {
  const std::string& text = Get(editId, CJControlKind::Edit).text;
  const std::size_t count = CountFormChars(text);
  if (count > maxChars) {
    throw CJError("The field \"" + GetLabel(editId) + "\" holds " + std::to_string(count) +
                  " characters; it takes at most " + std::to_string(maxChars) + ".");
  }
  return text;
}

double CJFormState::ReadWithUnits(int editId, int unitsId) const {
  // The inverse of ShowInUnits: "2.5" beside a unit with multiplier 1e6 gives 2500000.
  return ReadDouble(editId) * Units(unitsId).GetMultiplier();
}

void CJFormState::ShowWithUnits(int editId, int unitsId, double value, int decimals) {
  // The unit has to be picked first, because ShowInUnits divides by the multiplier of the unit
  // then in force.
  Units(unitsId).SetUnitsForValue(value);
  ShowInUnits(editId, unitsId, value, decimals);
}

void CJFormState::ShowInUnits(int editId, int unitsId, double value, int decimals) {
  Get(editId, CJControlKind::Edit).text = FormatFixed(value / Units(unitsId).GetMultiplier(), decimals);
}

void CJFormState::ShowTimeWithUnits(int editId, int unitsId, double seconds) {
  CJUnitsModel& units = Units(unitsId);
  // Picks the unit before TimeDecimals looks at it; otherwise the decimals would follow the unit
  // of the previous value. ShowWithUnits picks again from the same value.
  units.SetUnitsForValue(seconds);
  ShowWithUnits(editId, unitsId, seconds, TimeDecimals(units));
}

int CJFormState::TimeDecimals(const CJUnitsModel& units) {
  // The 0.01 keeps a logarithm just under a whole number, such as 5.9999999, from being cut to 5.
  // A multiplier of 1 gives 6 decimals, 1e-3 gives 3, and 1e-6 gives 0, which max raises to 3.
  return std::max(3, static_cast<int>(std::log10(units.GetMultiplier() / 1e-6) + 0.01));
}

void CJFormState::ShowValueWithUnit(int valueId, int unitTextId, const CJValueWithUnit& shown) {
  SetText(valueId, shown.value);
  if (shown.unit) SetText(unitTextId, *shown.unit);
}

bool CJFormState::HandleUnitLetter(int editId, int unitsId) {
  return Units(unitsId).HandleUnitLetter(Get(editId, CJControlKind::Edit).text);
}

void CJFormState::ForgetShown() {
  // Both sets go together: a control left in touched_ from an earlier show would never count as
  // shown again.
  shown_.clear();
  touched_.clear();
}

// Copies the whole control, and a second call replaces the first copy, so it belongs after the
// last write to the control. It does not undo MarkTouched.
void CJFormState::MarkShown(int id) { shown_.insert_or_assign(id, GetAny(id)); }

void CJFormState::MarkTouched(int id) { touched_.insert(id); }

bool CJFormState::IsAsShown(int id) const {
  const auto shown = shown_.find(id);
  // A touched control fails even when its text is the same again, so retyping the displayed digits
  // counts as entering that rounded value.
  if (shown == shown_.end() || touched_.count(id) != 0) return false;
  const Control& then = shown->second;
  const Control& now = GetAny(id);
  // Controls without units compare as 0 on both sides. The contents are compared besides the
  // touched mark because a rule can change a control the user did not act on, as a unit letter
  // typed into an edit changes its button.
  const auto unitCode = [](const Control& control) { return control.units ? control.units->GetCode() : 0; };
  return now.text == then.text && now.checked == then.checked && now.index == then.index &&
         unitCode(now) == unitCode(then);
}
