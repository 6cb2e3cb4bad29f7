#pragma once

#include "core/CJAppSettings.h"
#include "core/CJError.h"
#include "core/CJRecallRefusals.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Settings records: a class lists each value it saves once, in file order, as a function
// visitValues(visit) that calls visit(key, field, descriptions...) for every value; save and recall
// walk that one list, so a key can never be saved under one name and recalled under another. Engine
// managers, window controllers, dialogs and the instrument records use it. A description that can be
// called with the value is a recall filter; any other (a receiver manager's copy-in tolerance, the
// field's remote command) serves the code that walks the list for it and leaves save and recall alone:
//
//   template <typename Record, typename Visit>
//   void VisitSavedValues(Record& r, Visit&& visit) {
//     visit("PSKRcvr:Symbol rate", r.symbolRateSps, CopyTolerance::Hz);
//     visit("PSKRcvr:Symbol type", r.symbolType, FilterSymbolType);  // filters run on recall only
//   }
//   SaveSettingsRecord(store, [this](auto visit) { VisitSavedValues(*this, visit); });
//   RecallSettingsRecord(store, "PSKRcvr:", [this](auto visit) { VisitSavedValues(*this, visit); });
//
// A record that saves or recalls outside the settings chain holds CJAppSettings::ScopedPassLock
// around the call.

// A record also lists what it holds but does not save, in a second list of the same shape,
// VisitUnsavedValues(r, visit), so that a check of every field (the round trips of the settings) takes
// the fields from the record itself. A flag that says which part of the record is to be applied, and
// is no setting of its own, carries the description ValidFlag:
//
//   template <typename Self, typename Visit>
//   static void VisitUnsavedValues(Self& r, Visit&& visit) {
//     visit("Valid", r.valid, ValidFlag{});
//     visit("Num timeslots", r.numTimeslots);
//   }
struct ValidFlag {};

// Appends one value; a text that is not set writes no line.
template <typename T>
void SaveSettingsValue(CJAppSettings& store, std::string_view key, const T& value) {
  store.SetValue(key, value);
}
inline void SaveSettingsValue(CJAppSettings& store, std::string_view key, const std::string& text) {
  if (!text.empty()) store.SetValue(key, text);
}

// The description of type Wanted among a field's descriptions in a visit list; null when it has none.
template <typename Wanted, typename... Description>
const Wanted* SettingsDescriptionAmong(const Description&... description) {
  const Wanted* found = nullptr;
  (
      [&found](const auto& one) {
        if constexpr (std::is_same_v<std::decay_t<decltype(one)>, Wanted>) {
          if (found == nullptr) found = &one;
        }
      }(description),
      ...);
  return found;
}

// value passed through a recall filter; a description that is none passes it unchanged.
template <typename T, typename Description>
T FilterSettingsValue(const T& value, const Description& description) {
  if constexpr (std::is_invocable_r_v<T, const Description&, T>) {
    return description(value);
  } else {
    return value;
  }
}

// Reads one value when its key is present, passing it through the recall filters among the field's
// descriptions in order; a missing key leaves the field as it was. True when the key was found.
template <typename T, typename... Description>
bool RecallSettingsValue(CJAppSettings& store, std::string_view key, T& field, const Description&... description) {
  T value{};
  if (!store.GetValue(key, value)) return false;
  ((value = FilterSettingsValue(value, description)), ...);
  field = value;
  return true;
}

// Appends the listed values.
template <typename VisitValues>
void SaveSettingsRecord(CJAppSettings& store, VisitValues visitValues) {
  visitValues([&store](std::string_view key, const auto& field, const auto&...) { SaveSettingsValue(store, key, field); });
}

// Reads the listed values where the store searches now (inside a caller's section, or the file).
template <typename VisitValues>
void RecallSettingsValues(CJAppSettings& store, VisitValues visitValues) {
  visitValues([&store](std::string_view key, auto& field, const auto&... description) {
    RecallSettingsValue(store, key, field, description...);
  });
}

// Reads the listed values from the section of prefix; the store searches the whole file again
// afterwards, also when an error passes.
template <typename VisitValues>
void RecallSettingsRecord(CJAppSettings& store, std::string_view prefix, VisitValues visitValues) {
  const CJAppSettings::ScopedSection section(store, prefix);
  RecallSettingsValues(store, visitValues);
}

// Copies the value at index (in the order of Record::VisitValues) from `from` into `to`; gives its key.
template <typename Record>
std::string CopySettingsValueAt(std::size_t index, const Record& from, Record& to) {
  std::string key;
  std::size_t toIndex = 0;
  Record::VisitValues(to, [&](std::string_view toKey, auto& toField, const auto&...) {
    if (toIndex++ != index) return;
    key = toKey;
    std::size_t fromIndex = 0;
    Record::VisitValues(from, [&](std::string_view, const auto& fromField, const auto&...) {
      if (fromIndex++ != index) return;
      if constexpr (std::is_same_v<std::decay_t<decltype(fromField)>, std::decay_t<decltype(toField)>>) {
        toField = fromField;
      }
    });
  });
  return key;
}

// Base of a record kept under one section of the settings file, which gives it SaveSettings and
// RecallSettings from its one visit list. Record provides:
//
//   static constexpr char kSettingsSection[] = "PSKRcvr:";            // where its keys are recalled from
//   static constexpr char kSettingsClass[] = "CJPSKRcvrMgrSettings";  // its name in error trails
//   template <typename Self, typename Visit>
//   static void VisitValues(Self& r, Visit&& visit);  // as above; Self is const while saving
//
// and, when it holds values that it does not save, VisitUnsavedValues as above (the base's lists none);
// it may add, for the base only (befriend it): PrepareRecall() runs before the keys are read,
// FinishRecall() after them; kHoldsPassLock = true holds CJAppSettings::ScopedPassLock around a save
// or recall that runs outside the settings chain. The record's source instantiates the base
// (template class CJSettingsRecord<Record>;) that its header declares extern; the header defines the
// visit lists below the class, since other code walks them too (a receiver's copy-in, remote control,
// the checks of every field).
// A record stays an aggregate, whose first initializer is this empty base:
// CJFSKRcvrMgrSettings{{}, true, SYMBOL_FSK4, 2.5e5}.
template <typename Record>
class CJSettingsRecord {
 public:
  // Appends the record's lines; a text that is not set writes none.
  void SaveSettings(CJAppSettings& store) const;
  // Every key found replaces its field; a missing key leaves its field as it was.
  void RecallSettings(CJAppSettings& store);
  // RecallSettings of a record whose values a check may refuse, value by value rather than whole: from
  // inForce (the record in use), each value in file order, the file's or for a missing key this
  // record's (its recall default), is taken when check(candidate, accepted) passes for the record
  // accepted so far with that one value changed, and throws otherwise; the refused ones are tried
  // again while a round takes any. A value still refused keeps inForce's and is listed with its line
  // of the file (a refused default, which no line holds, only keeps it); every other value is
  // recalled.
  template <class Check>
  [[nodiscard]] CJRecallRefusals RecallCheckedSettings(CJAppSettings& store, const Record& inForce, Check check);

  // What the record holds unsaved: nothing, unless the record lists it.
  template <typename Self, typename Visit>
  static void VisitUnsavedValues(Self&, Visit&&) {}

  friend bool operator==(const CJSettingsRecord&, const CJSettingsRecord&) = default;

 protected:
  static constexpr bool kHoldsPassLock = false;
  void PrepareRecall() {}
  void FinishRecall() {}

 private:
  // The store's pass lock for a record that asks for it.
  class HeldPassLock {
   public:
    explicit HeldPassLock(CJAppSettings& store) {
      if constexpr (Record::kHoldsPassLock) lock_.emplace(store);
    }

   private:
    std::optional<CJAppSettings::ScopedPassLock> lock_;
  };
};

template <typename Record>
void CJSettingsRecord<Record>::SaveSettings(CJAppSettings& store) const {
  try {
    const HeldPassLock lock(store);
    const Record& self = static_cast<const Record&>(*this);
    SaveSettingsRecord(store, [&self](auto visit) { Record::VisitValues(self, visit); });
  }
  CJ_RETHROW_WITH(std::string(Record::kSettingsClass) + "::SaveSettings")
}

template <typename Record>
void CJSettingsRecord<Record>::RecallSettings(CJAppSettings& store) {
  try {
    const HeldPassLock lock(store);
    Record& self = static_cast<Record&>(*this);
    self.PrepareRecall();
    RecallSettingsRecord(store, Record::kSettingsSection, [&self](auto visit) { Record::VisitValues(self, visit); });
    self.FinishRecall();
  }
  CJ_RETHROW_WITH(std::string(Record::kSettingsClass) + "::RecallSettings")
}

template <typename Record>
template <class Check>
CJRecallRefusals CJSettingsRecord<Record>::RecallCheckedSettings(CJAppSettings& store, const Record& inForce,
                                                                 Check check) {
  CJRecallRefusals refusals;
  try {
    const HeldPassLock lock(store);
    Record& self = static_cast<Record&>(*this);
    self.PrepareRecall();
    std::vector<std::string> keys;
    std::vector<std::optional<std::string>> fileTexts;  // each value's text in the file, when it has one
    {
      const CJAppSettings::ScopedSection section(store, Record::kSettingsSection);
      Record::VisitValues(self, [&](std::string_view key, auto& field, const auto&... description) {
        std::string text;
        keys.emplace_back(key);
        fileTexts.push_back(store.FindValueString(key, text) ? std::optional<std::string>(text) : std::nullopt);
        RecallSettingsValue(store, key, field, description...);
      });
    }
    self.FinishRecall();
    // A value refused beside the values before may be taken once a later value of the file is: a stage
    // switched on before its rate is set. So the refused ones are tried again until a round takes none.
    Record accepted = inForce;
    std::vector<std::size_t> pending(keys.size());
    for (std::size_t index = 0; index < pending.size(); ++index) pending[index] = index;
    std::vector<std::string> reasons(keys.size());
    for (bool taken = true; taken && !pending.empty();) {
      taken = false;
      std::vector<std::size_t> refused;
      for (const std::size_t index : pending) {
        Record candidate = accepted;
        CopySettingsValueAt(index, self, candidate);
        if (candidate == accepted) continue;
        try {
          check(std::as_const(candidate), std::as_const(accepted));
          accepted = std::move(candidate);
          taken = true;
        } catch (const CJError& refusal) {
          refused.push_back(index);
          reasons[index] = refusal.GetMessage();
        }
      }
      pending = std::move(refused);
    }
    for (const std::size_t index : pending) {
      CopySettingsValueAt(index, accepted, self);
      if (fileTexts[index]) refusals.Add(keys[index], *fileTexts[index], reasons[index]);
    }
  }
  CJ_RETHROW_WITH(std::string(Record::kSettingsClass) + "::RecallSettings")
  return refusals;
}
