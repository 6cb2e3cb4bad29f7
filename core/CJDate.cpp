#include "core/CJDate.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kDaysIn4Years = 4 * 365 + 1;
constexpr int kMonthsIn4Years = 48;

bool IsLeapYear(std::int64_t year) { return year % 4 == 0; }

int DaysIn(int month, std::int64_t year) {
  constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (month == 2 && IsLeapYear(year)) ? 29 : kLengths[month - 1];
}

// Floor division, so that month 0 and negative months borrow from the year before.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

std::string CJDate::MakeDateString() const {
  const char* monthName = (month >= 2 && month <= 12) ? kMonthNames[month - 1] : kMonthNames[0];
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%s-%04d", day, monthName, year);
  return text;
}

bool CJDate::IsValid() const {
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(month, year);
}

void CJDate::Normalize() {
  if ((day == 0 && month == 0 && year == 0) || IsValid()) return;
  // 64-bit arithmetic: the carries of an extreme field must not overflow on the way.
  std::int64_t y = year;
  std::int64_t m = static_cast<std::int64_t>(month) - 1;  // from 0
  std::int64_t d = day;
  y += FloorDiv(m, 12);
  m -= 12 * FloorDiv(m, 12);
  // Any 48 consecutive months hold exactly one 29 February, so whole four-year spans carry in one step.
  const std::int64_t spans = FloorDiv(d - 1, kDaysIn4Years);
  d -= spans * kDaysIn4Years;
  m += spans * kMonthsIn4Years;
  y += FloorDiv(m, 12);
  m -= 12 * FloorDiv(m, 12);
  // Now 1 <= d <= 1461: at most 48 month steps remain.
  while (d > DaysIn(static_cast<int>(m) + 1, y)) {
    d -= DaysIn(static_cast<int>(m) + 1, y);
    if (++m == 12) m = 0, ++y;
  }
  y = std::clamp<std::int64_t>(y, 1, INT_MAX);
  day = static_cast<int>(d);
  month = static_cast<int>(m) + 1;
  year = static_cast<int>(y);
  // A year raised to 1 may have lost its 29 February.
  if (!IsValid()) Normalize();
}

void CJDate::SetFromDayOfYear(int dayOfYear, int newYear) {
  if (dayOfYear < 0) return;
  year = newYear;
  int left = dayOfYear;
  for (int m = 1; m <= 12; ++m) {
    if (left <= DaysIn(m, newYear)) {
      month = m;
      day = left;
      return;
    }
    left -= DaysIn(m, newYear);
  }
  month = 12;
  day = 31;
}
