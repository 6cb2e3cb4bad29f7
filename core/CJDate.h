#pragma once

#include <string>

// A calendar date as files and instruments stamp it. Months count from 1; every year divisible by 4 is a
// leap year (no century rule, so 29 February 2100 is valid). All fields 0 means "no date".
struct CJDate {
  int day = 0;    // 1 to 31
  int month = 0;  // 1 to 12
  int year = 0;   // at least 1

  // "%02d-%s-%04d" with day, month abbreviation ("Jan" to "Dec") and year; a month outside 2 to 12 is
  // written "Jan".
  [[nodiscard]] std::string MakeDateString() const;
  // Year at least 1, month 1 to 12, day 1 to the month's length.
  [[nodiscard]] bool IsValid() const;
  // Brings an out-of-range date into range by calendar arithmetic (day 0 is the last day of the month
  // before, month 13 is January of the next year); a year below 1 becomes 1. An all-zero date stays.
  void Normalize();
  // Year, month and day of the day number dayOfYear (1 is 1 January) of the year; past the year's end
  // gives 31 December, day 0 gives day 0 of January (for Normalize), a negative day changes nothing.
  void SetFromDayOfYear(int dayOfYear, int year);

  friend bool operator==(const CJDate&, const CJDate&) = default;
};
