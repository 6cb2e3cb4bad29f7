#pragma once

#include <cmath>
#include <type_traits>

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
