/*
 * Compares the date type with the calendar in std::chrono over nearly two centuries, then fixes by
 * hand the cases where the two differ or where input is out of range. The dates use a leap year
 * every fourth year without the century exception, so the sweeps keep to 1901 to 2099, where both
 * rules agree. The last test covers the time of day, whose normalisation returns the days to carry
 * instead of changing the date.
 */
#include "core/CJDate.h"
#include "core/CJDateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>

namespace {

namespace chr = std::chrono;

// The chrono day and month convert explicitly to unsigned only, hence the two casts in a row.
CJDate FromChrono(chr::sys_days days) {
  const chr::year_month_day ymd{days};
  return CJDate{static_cast<int>(static_cast<unsigned>(ymd.day())),
                static_cast<int>(static_cast<unsigned>(ymd.month())), static_cast<int>(ymd.year())};
}

// Adding day - 1 to the first of a month gives the expected date for a day of any size or sign.
chr::sys_days FirstOf(int year, int month) {
  return chr::sys_days{chr::year{year} / chr::month{static_cast<unsigned>(month)} / 1};
}

}  // namespace

TEST(CJDate, NormalizeAgreesWithTheCalendar) {
  for (int year = 1901; year <= 2099; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // The range overshoots by more than a month both ways. The furthest case, day 75 of December
      // 2099, lands on 13 February 2100, just short of the leap day on which the two rules part.
      for (int day = -40; day <= 75; ++day) {
        CJDate date{day, month, year};
        date.Normalize();
        const CJDate expected = FromChrono(FirstOf(year, month) + chr::days{day - 1});
        ASSERT_EQ(date, expected) << day << "/" << month << "/" << year;
      }
    }
  }
}

TEST(CJDate, NormalizeCarriesMonthsAndClampsTheYear) {
  // Month 0 is December of the year before, so month -13 of 2020 is November 2018. Years below 1
  // are raised to 1: 29 February of year 0 becomes year 1, which has no leap day, and so 1 March.
  // A date of all zeros is left as it is.
  const struct { CJDate in; CJDate out; } cases[] = {
      {{0, 3, 2024}, {29, 2, 2024}},      {{0, 3, 2023}, {28, 2, 2023}},
      {{40, 1, 2023}, {9, 2, 2023}},      {{15, 13, 2020}, {15, 1, 2021}},
      {{15, 0, 2020}, {15, 12, 2019}},    {{15, -13, 2020}, {15, 11, 2018}},
      {{0, 3, 2100}, {29, 2, 2100}},      {{0, 1, 1}, {31, 12, 1}},
      {{29, 2, 0}, {1, 3, 1}},            {{0, 0, 0}, {0, 0, 0}},
      {{31, 12, 2099}, {31, 12, 2099}},
  };
  for (const auto& c : cases) {
    CJDate date = c.in;
    date.Normalize();
    EXPECT_EQ(date, c.out) << c.in.MakeDateString();
  }
  // Extreme values in every field must still end as a valid date, so carrying days and months must
  // not break down at the limits of int.
  for (const CJDate extreme : {CJDate{INT_MAX, INT_MAX, INT_MAX}, CJDate{INT_MIN, INT_MIN, INT_MIN},
                               CJDate{INT_MAX, 1, 1}, CJDate{INT_MIN, 12, 2000}}) {
    CJDate date = extreme;
    date.Normalize();
    EXPECT_TRUE(date.IsValid()) << date.MakeDateString();
  }
}

TEST(CJDate, ValidityAgreesWithTheCalendar) {
  for (int year = 1901; year <= 2099; ++year) {
    for (int month = 0; month <= 13; ++month) {
      for (int day = -1; day <= 32; ++day) {
        const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                      chr::day{static_cast<unsigned>(day)}};
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        ASSERT_EQ((CJDate{day, month, year}.IsValid()), ymd.ok()) << day << "/" << month << "/" << year;
      }
    }
  }
  // The leap rule has no century exception; year 0 and below are never valid.
  EXPECT_TRUE((CJDate{29, 2, 2100}.IsValid()));
  EXPECT_TRUE((CJDate{29, 2, 2024}.IsValid()));
  EXPECT_FALSE((CJDate{29, 2, 2023}.IsValid()));
  EXPECT_FALSE((CJDate{1, 1, 0}.IsValid()));
}

TEST(CJDate, DayOfYearAgreesWithTheCalendar) {
  for (int year = 1901; year <= 2099; ++year) {
    const int length = (year % 4 == 0) ? 366 : 365;
    for (int dayOfYear = 1; dayOfYear <= length; ++dayOfYear) {
      CJDate date;
      date.SetFromDayOfYear(dayOfYear, year);
      ASSERT_EQ(date, FromChrono(FirstOf(year, 1) + chr::days{dayOfYear - 1}))
          << dayOfYear << " " << year;
    }
    CJDate beyond;
    // A day past the end of the year stops at 31 December and does not run into the next year.
    beyond.SetFromDayOfYear(length + 1, year);
    EXPECT_EQ(beyond, (CJDate{31, 12, year}));
  }
  CJDate zero;
  // Day 0 is stored as day 0 of January, and only Normalize turns it into 31 December of the year
  // before. A negative day, tried next, leaves the date unchanged.
  zero.SetFromDayOfYear(0, 2024);
  EXPECT_EQ(zero, (CJDate{0, 1, 2024}));
  zero.Normalize();
  EXPECT_EQ(zero, (CJDate{31, 12, 2023}));
  CJDate untouched{5, 3, 2024};
  untouched.SetFromDayOfYear(-1, 1999);
  EXPECT_EQ(untouched, (CJDate{5, 3, 2024}));
  CJDate century;
  // 31 days of January and 29 of February make 60, because 2100 counts as a leap year here.
  century.SetFromDayOfYear(60, 2100);
  EXPECT_EQ(century, (CJDate{29, 2, 2100}));
}

TEST(CJDate, TextForm) {
  // The text is made from the fields as they are: months 0 and 13 both print as Jan, and the year
  // is padded to four digits.
  const struct { CJDate date; const char* text; } cases[] = {
      {{5, 3, 2024}, "05-Mar-2024"}, {{31, 12, 1999}, "31-Dec-1999"}, {{1, 1, 7}, "01-Jan-0007"},
      {{9, 0, 2024}, "09-Jan-2024"}, {{9, 13, 2024}, "09-Jan-2024"}, {{9, 2, 2024}, "09-Feb-2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.date.MakeDateString(), c.text);
}

TEST(CJDateTime, NormalizeTimeCarriesIntoDays) {
  // The last column is the number of days carried. Minute -1441 is one day and one minute before
  // midnight, which gives 23:59 and -2 days. Seconds within 1e-10 of 60 count as a full minute, so
  // no time shows as 60 seconds after rounding.
  const struct {
    int hour, minute;
    double seconds;
    int outHour, outMinute;
    double outSeconds;
    int days;
  } cases[] = {
      {23, 59, 60.0, 0, 0, 0.0, 1},        {-1, 0, 0.0, 23, 0, 0.0, -1},
      {12, 30, 59.9999999999, 12, 31, 0.0, 0}, {0, 0, -0.5, 23, 59, 59.5, -1},
      {10, 70, 0.0, 11, 10, 0.0, 0},       {48, 0, 0.0, 0, 0, 0.0, 2},
      {0, -1441, 0.0, 23, 59, 0.0, -2},    {5, 6, 7.25, 5, 6, 7.25, 0},
      {0, 0, 3600.0 * 24 * 3 + 1.5, 0, 0, 1.5, 3},
  };
  for (const auto& c : cases) {
    CJDateTime t;
    t.hour = c.hour;
    t.minute = c.minute;
    t.seconds = c.seconds;
    EXPECT_EQ(t.NormalizeTime(), c.days) << c.hour << ":" << c.minute << ":" << c.seconds;
    EXPECT_EQ(t.hour, c.outHour);
    EXPECT_EQ(t.minute, c.outMinute);
    EXPECT_NEAR(t.seconds, c.outSeconds, 1e-9);
  }
  // With seconds that are not a number nothing is carried at all: even the hour of 25 stays.
  CJDateTime notANumber;
  notANumber.hour = 25;
  notANumber.seconds = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(notANumber.NormalizeTime(), 0);
  EXPECT_EQ(notANumber.hour, 25);
}
