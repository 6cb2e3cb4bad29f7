#pragma once

#include <cmath>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/SettingsRecord.h"

// How closely a receiver manager's copy-in compares a new setting with its working copy: a value
// within the tolerance is no change, so a dialog that sends back what it read restarts nothing.
enum class CopyTolerance {
  Exact,  // integers, codes and bools
  Hz,     // frequencies and rates: 1.0 Hz
  Delay,  // time delays: 1e-12 s
  Float,  // float parameters (roll-off, gain, phase, levels): 0.01 as a float, compared in double
};

// Stores value into field when it really differs; true when it did.
template <typename T>
bool CopyInSetting(T& field, T value, CopyTolerance tolerance = CopyTolerance::Exact) {
  bool changed = false;
  if constexpr (std::is_floating_point_v<T>) {
    const double difference = std::fabs(static_cast<double>(value) - static_cast<double>(field));
    switch (tolerance) {
      case CopyTolerance::Hz:
        changed = difference > 1.0;
        break;
      case CopyTolerance::Delay:
        changed = difference > 1e-12;
        break;
      case CopyTolerance::Float:
        changed = difference > static_cast<double>(0.01F);
        break;
      case CopyTolerance::Exact:
        changed = value != field;
        break;
    }
  } else {
    changed = value != field;
  }
  if (changed) field = value;
  return changed;
}

// Copies every field that Record's visit list names from incoming into working, each compared with
// the tolerance its line gives (Exact when it gives none); true when any changed. Both records are
// walked by the same list, so the n-th field of one is the n-th of the other.
template <typename Record>
bool CopyInSettings(Record& working, const Record& incoming) {
  Record source = incoming;  // walked as the working copy is, so that a list that differs for a const record still pairs
  std::vector<const void*> sourceFields;
  Record::VisitValues(source, [&sourceFields](std::string_view, const auto& field, const auto&...) {
    sourceFields.push_back(&field);
  });
  bool changed = false;
  std::size_t index = 0;
  Record::VisitValues(working, [&](std::string_view, auto& field, const auto&... description) {
    using Field = std::remove_reference_t<decltype(field)>;
    const CopyTolerance* tolerance = SettingsDescriptionAmong<CopyTolerance>(description...);
    changed |= CopyInSetting(field, *static_cast<const Field*>(sourceFields.at(index++)),
                             tolerance != nullptr ? *tolerance : CopyTolerance::Exact);
  });
  return changed;
}
