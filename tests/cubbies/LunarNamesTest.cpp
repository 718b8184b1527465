// The names in the lunar month grid: solar terms and the dates they fall on,
// festivals, and the Chinese names of lunar days and months.
#include "cubbies/LunarNames.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Each case pairs a year and a term index from 0 to 23 with the day the term falls on. It checks
// three things: the day SolarTermDate gives, that SolarTermName finds that term's entry of
// kSolarTermNames on that day, and that the next day has no name. Index 2 in 2024, for example,
// lands on 4 February.
TEST(LunarNamesTest, SolarTermsFallOnTheirKnownDates) {
  struct Case {
    int year, term;
    QDate date;
  } cases[] = {
      {2024, 2, QDate(2024, 2, 4)},    // 立春
      {2024, 5, QDate(2024, 3, 20)},   // 春分
      {2024, 23, QDate(2024, 12, 21)}, // 冬至
      {2025, 2, QDate(2025, 2, 3)},    // 立春
      {2023, 6, QDate(2023, 4, 5)},    // 清明
      {2022, 11, QDate(2022, 6, 21)},  // 夏至
      {2021, 0, QDate(2021, 1, 5)},    // 小寒
      {2000, 17, QDate(2000, 9, 23)},  // 秋分, at 1:28 in the morning
      {1900, 0, QDate(1900, 1, 6)},    // the base moment itself
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SolarTermDate(c.year, c.term).date(), c.date) << c.year << " term " << c.term;
    EXPECT_EQ(SolarTermName(c.date), kSolarTermNames[std::size_t(c.term)]) << c.year << " term " << c.term;
    EXPECT_EQ(SolarTermName(c.date.addDays(1)), QString()) << "a term falls on one day only";
  }
  // For the base moment the time of day is checked as well as the date.
  EXPECT_EQ(SolarTermDate(1900, 0).time(), QTime(2, 5));
  // Indices outside 0 to 23 give an invalid QDateTime, not a wrapped-round term.
  EXPECT_FALSE(SolarTermDate(2024, 24).isValid());
  EXPECT_FALSE(SolarTermDate(2024, -1).isValid());
  EXPECT_EQ(SolarTermName(QDate()), QString());
}

// The term dates are counted on a clock without a zone: a zone with
// daylight saving moves no term to another day.
TEST(LunarNamesTest, TheZoneMovesNoTerm) {
  // TZ is kept so it can be restored at the end, or unset again if it was unset, and later tests
  // don't run in the last zone tried.
  const QByteArray before = qgetenv("TZ");
  // Yields one entry per day from 2020 through 2030, empty on days without a term, so two lists
  // line up day by day.
  auto namesOf2020s = [] {
    QStringList names;
    for (QDate d(2020, 1, 1); d.year() < 2031; d = d.addDays(1))
      names << SolarTermName(d);
    return names;
  };
  qputenv("TZ", "UTC");
  // tzset makes the C library read TZ again; without it the new zone would not reach local time
  // conversions.
  tzset();
  const QStringList utc = namesOf2020s();
  for (const char *zone : {"America/New_York", "Australia/Sydney", "Asia/Shanghai"}) {
    qputenv("TZ", zone);
    tzset();
    EXPECT_EQ(namesOf2020s(), utc) << zone;
  }
  if (before.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", before);
  tzset();
  // Eleven years of 24 terms make 264 named days; the rest must all be empty, which holds only if
  // no two terms share a day.
  EXPECT_EQ(utc.count(QString()), utc.size() - 11 * 24) << "every term of eleven years on a day of its own";
}

// Solar festival strings start with a marker character, '*' for New Year's Day and a space for the
// others seen here. A day with two festivals gives both names in one string, separated by a space.
TEST(LunarNamesTest, FestivalsFromTheMarkerOn) {
  struct Case {
    QDate date;
    QString festival;
  } solar[] = {
      {QDate(2024, 1, 1), QStringLiteral("*元旦")},
      {QDate(2024, 7, 1), QStringLiteral(" 建党节 香港回归纪念")},
      {QDate(2024, 9, 9), QStringLiteral(" 毛泽东逝世纪念")},
      {QDate(2024, 9, 28), QStringLiteral(" 孔子诞辰")},
      {QDate(2024, 11, 12), QStringLiteral(" 孙中山诞辰")},
      {QDate(2024, 12, 26), QStringLiteral(" 毛泽东诞辰")},
      {QDate(2024, 12, 25), QStringLiteral(" Christmas Day")},
      {QDate(2024, 1, 2), QString()},
      {QDate(), QString()},
  };
  for (const Case &c : solar)
    EXPECT_EQ(SolarHoliday(c.date), c.festival) << c.date.toString().toStdString();

  EXPECT_EQ(LunarHoliday({2024, 1, 1, false}), QStringLiteral("*春节"));
  EXPECT_EQ(LunarHoliday({2024, 8, 15, false}), QStringLiteral(" 中秋节"));
  EXPECT_EQ(LunarHoliday({2025, 12, 24, false}), QStringLiteral(" 小年"));
  // These leap-month days get no festival, while the 1900 case below shows that a leap month does
  // match its namesake's festival days.
  EXPECT_EQ(LunarHoliday({2023, 2, 1, true}), QString());
  EXPECT_EQ(LunarHoliday({2020, 4, 8, true}), QString());
  EXPECT_EQ(LunarHoliday({1900, 8, 15, true}), QStringLiteral(" 中秋节"))
      << "a leap month repeats its month's";
  EXPECT_EQ(LunarHoliday({}), QString()) << "除夕's key 0100 matches no date";
}

// The cases sit where the day prefix changes: 10 is 初十, 11 to 19 start with 十, 20 is 二十, 21 to 29
// use 廿, and 30 is 三十. Days outside 1 to 30 give an empty string.
TEST(LunarNamesTest, DayAndMonthNames) {
  struct Case {
    int day;
    QString name;
  } days[] = {
      {1, QStringLiteral("初一")},
      {10, QStringLiteral("初十")},
      {11, QStringLiteral("十一")},
      {15, QStringLiteral("十五")},
      {19, QStringLiteral("十九")},
      {20, QStringLiteral("二十")},
      {21, QStringLiteral("廿一")},
      {29, QStringLiteral("廿九")},
      {30, QStringLiteral("三十")},
      {0, QString()},
      {31, QString()},
      {-1, QString()},
  };
  for (const Case &c : days)
    EXPECT_EQ(LunarDayName(c.day), c.name) << c.day;

  // A leap month puts 闰 in front of the regular month name; months 0 and 13 give an empty string
  // whatever the leap flag.
  EXPECT_EQ(LunarMonthName(1, false), QStringLiteral("一月"));
  EXPECT_EQ(LunarMonthName(10, false), QStringLiteral("十月"));
  EXPECT_EQ(LunarMonthName(11, false), QStringLiteral("十一月"));
  EXPECT_EQ(LunarMonthName(12, false), QStringLiteral("十二月"));
  EXPECT_EQ(LunarMonthName(2, true), QStringLiteral("闰二月"));
  EXPECT_EQ(LunarMonthName(11, true), QStringLiteral("闰十一月"));
  EXPECT_EQ(LunarMonthName(0, false), QString());
  EXPECT_EQ(LunarMonthName(13, true), QString());
}

} // namespace
