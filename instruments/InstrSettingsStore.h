#pragma once

#include "core/CJAppSettings.h"

#include <string>
#include <string_view>

// How the instrument settings records pass through the settings store: each holds the store's lock
// for its whole save or recall, because the instrument managers may save or recall outside the chain.

// Holds the store's lock for one save or recall pass.
class InstrSettingsLock {
 public:
  explicit InstrSettingsLock(CJAppSettings& store) : store_(store) { store_.Lock(); }
  ~InstrSettingsLock() { store_.Unlock(); }
  InstrSettingsLock(const InstrSettingsLock&) = delete;
  InstrSettingsLock& operator=(const InstrSettingsLock&) = delete;

 private:
  CJAppSettings& store_;
};

// Makes the store's look-ups search one cached section until the recall pass ends, also on an error.
class InstrSettingsSection {
 public:
  InstrSettingsSection(CJAppSettings& store, const std::string& prefix) : store_(store) {
    store_.ExtractSection(prefix);
    store_.SetUseSection(true);
  }
  ~InstrSettingsSection() { store_.SetUseSection(false); }
  InstrSettingsSection(const InstrSettingsSection&) = delete;
  InstrSettingsSection& operator=(const InstrSettingsSection&) = delete;

 private:
  CJAppSettings& store_;
};

// Appends one value; a text that is not set writes no line.
template <typename T>
void SaveInstrValue(CJAppSettings& store, std::string_view key, const T& value) {
  store.SetValue(key, value);
}
inline void SaveInstrValue(CJAppSettings& store, std::string_view key, const std::string& text) {
  if (!text.empty()) store.SetValue(key, text);
}

// Reads one value when its key is present, passing it through the optional recall filters; a missing
// key leaves the field as it was.
template <typename T, typename... Filter>
void RecallInstrValue(CJAppSettings& store, std::string_view key, T& field, Filter... filter) {
  T value{};
  if (!store.GetValue(key, value)) return;
  ((value = filter(value)), ...);
  field = value;
}

// A record lists its saved values once, in file order, as visitValues(visit), which calls
// visit(key, field, recall filters...) for each; save and recall walk that one list.

// Appends the listed values under the store's lock.
template <typename VisitValues>
void SaveInstrSettings(CJAppSettings& store, VisitValues visitValues) {
  const InstrSettingsLock lock(store);
  visitValues([&store](const char* key, const auto& field, auto...) { SaveInstrValue(store, key, field); });
}

// Reads the listed values from the section of prefix under the store's lock.
template <typename VisitValues>
void RecallInstrSettings(CJAppSettings& store, const std::string& prefix, VisitValues visitValues) {
  const InstrSettingsLock lock(store);
  const InstrSettingsSection section(store, prefix);
  visitValues([&store](const char* key, auto& field, auto... filter) {
    RecallInstrValue(store, key, field, filter...);
  });
}
