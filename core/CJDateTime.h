#pragma once

#include "core/CJDate.h"

// A date with the time of day: the acquisition stamp of a block of samples or a capture file. All fields
// 0 means "no date".
struct CJDateTime : CJDate {
  int hour = 0;         // 0 to 23
  int minute = 0;       // 0 to 59
  double seconds = 0.0; // 0 up to below 60

  // Brings seconds, minutes and hours into range and returns the days carried (negative for days back);
  // the caller adds them to the date and normalises it. Seconds within 1e-9 of a full minute round up to
  // 0 of the next minute. Seconds that are not finite carry nothing.
  int NormalizeTime();

  friend bool operator==(const CJDateTime&, const CJDateTime&) = default;
};
