// The lunar calendar: month lengths read from the table, and the conversion
// of Gregorian dates.
#include "cubbies/LunarCalendar.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const LunarDate &d, std::ostream *os) {
  *os << d.year << "-" << (d.leap ? "leap " : "") << d.month << "-" << d.day;
}

namespace {

constexpr LunarDate kNone{};

TEST(LunarCalendarTest, SolarToLunarCases) {
  struct Case {
    QDate date;
    LunarDate lunar;
  } cases[] = {
      {QDate(1900, 1, 31), {1900, 1, 1, false}}, // first day covered
      {QDate(1900, 1, 30), kNone},
      {QDate(), kNone},
      {QDate(1901, 2, 19), {1901, 1, 1, false}}, // after 1900's leap month 8
      {QDate(2024, 2, 10), {2024, 1, 1, false}},
      {QDate(2024, 2, 9), {2023, 12, 30, false}},
      {QDate(2023, 3, 21), {2023, 2, 30, false}}, // the regular month before the leap one
      {QDate(2023, 3, 22), {2023, 2, 1, true}},
      {QDate(2023, 4, 19), {2023, 2, 29, true}},
      {QDate(2023, 4, 20), {2023, 3, 1, false}},
      {QDate(2020, 5, 23), {2020, 4, 1, true}},
      {QDate(2025, 7, 25), {2025, 6, 1, true}},
      {QDate(2025, 8, 23), {2025, 7, 1, false}},
      {QDate(2000, 1, 1), {1999, 11, 25, false}},
      {QDate(2033, 12, 21), {2033, 11, 30, false}},
      {QDate(2033, 12, 22), {2033, 11, 1, true}},
      {QDate(2034, 1, 20), {2033, 12, 1, false}},
      {QDate(1906, 4, 23), {1906, 4, 1, false}}, // by the table's 1906 word
      {QDate(1906, 5, 23), {1906, 4, 1, true}},  // its leap month of 30 days
      {QDate(2100, 2, 9), {2100, 1, 1, false}},
      {QDate(2100, 12, 31), {2100, 12, 1, false}}, // last day covered
      {QDate(2101, 1, 1), kNone},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SolarToLunar(c.date), c.lunar) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(LunarCalendarTest, TimeOfDayPlaysNoPart) {
  for (const QTime time : {QTime(0, 0), QTime(0, 0, 1), QTime(12, 30), QTime(23, 59, 59, 999)}) {
    EXPECT_EQ(SolarToLunar(QDateTime(QDate(2024, 2, 9), time)), (LunarDate{2023, 12, 30, false}));
    EXPECT_EQ(SolarToLunar(QDateTime(QDate(2024, 2, 10), time)), (LunarDate{2024, 1, 1, false}));
  }
}

TEST(LunarCalendarTest, SpringFestivals) {
  const QDate festivals[] = {QDate(1950, 2, 17), QDate(2000, 2, 5),  QDate(2020, 1, 25),
                             QDate(2021, 2, 12), QDate(2022, 2, 1),  QDate(2023, 1, 22),
                             QDate(2024, 2, 10), QDate(2025, 1, 29), QDate(2026, 2, 17)};
  for (const QDate &day : festivals) {
    const int year = day.year();
    EXPECT_EQ(SolarToLunar(day), (LunarDate{year, 1, 1, false})) << year;
    EXPECT_EQ(SolarToLunar(day.addDays(-1)), (LunarDate{year - 1, 12, LunarMonthDays(year - 1, 12), false}))
        << year;
  }
}

TEST(LunarCalendarTest, YearLengthsAndLeapMonths) {
  // 1906's leap month has 30 days because 1907's word ends in F, which is no
  // leap month of 1907's own.
  struct Case {
    int year, days, leapMonth, leapMonthDays;
  } cases[] = {
      {1900, 384, 8, 29}, {1906, 384, 4, 30}, {1907, 354, 0, 0},  {2020, 384, 4, 29},
      {2023, 384, 2, 29}, {2024, 354, 0, 0},  {2025, 384, 6, 29}, {2033, 384, 11, 29},
      {2100, 354, 0, 0},  {1899, 0, 0, 0},    {2101, 0, 0, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LunarYearDays(c.year), c.days) << c.year;
    EXPECT_EQ(LeapMonth(c.year), c.leapMonth) << c.year;
    EXPECT_EQ(LeapMonthDays(c.year), c.leapMonthDays) << c.year;
  }
}

TEST(LunarCalendarTest, MonthLengths) {
  struct Case {
    int year, month, days;
  } cases[] = {
      {1900, 1, 29},  {1900, 2, 30}, {1900, 11, 29}, {1900, 12, 30}, {2100, 1, 30},
      {2100, 12, 29}, {2024, 0, 0},  {2024, 13, 0},  {1899, 1, 0},   {2101, 1, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(LunarMonthDays(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// Walks every covered day: the lunar date advances by one day at a time, each
// month lasts as long as the table says, the leap month comes right after its
// namesake, and each lunar year is as long as LunarYearDays.
TEST(LunarCalendarTest, EveryDayFollowsTheTable) {
  LunarDate prev = SolarToLunar(QDate(1900, 1, 31));
  int daysInYear = 1;
  for (QDate day(1900, 2, 1); day <= QDate(2100, 12, 31); day = day.addDays(1)) {
    const LunarDate cur = SolarToLunar(day);
    const std::string at = day.toString(Qt::ISODate).toStdString();
    LunarDate expected = prev;
    ++expected.day;
    const int monthDays = prev.leap ? LeapMonthDays(prev.year) : LunarMonthDays(prev.year, prev.month);
    if (prev.day == monthDays) {
      expected.day = 1;
      if (!prev.leap && prev.month == LeapMonth(prev.year)) {
        expected.leap = true;
      } else if (prev.month < 12) {
        expected = {prev.year, prev.month + 1, 1, false};
      } else {
        expected = {prev.year + 1, 1, 1, false};
        ASSERT_EQ(daysInYear, LunarYearDays(prev.year)) << at;
        daysInYear = 0;
      }
    }
    ASSERT_EQ(cur, expected) << at;
    ++daysInYear;
    prev = cur;
  }
}

} // namespace
