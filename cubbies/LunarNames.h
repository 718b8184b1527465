#pragma once
// The names the lunar month grid writes into its cells: the 24 solar terms
// and the moments they fall on, the Gregorian and lunar festivals, and the
// Chinese names of lunar days and months.
//
// A cell of the grid (ThxCalendar) reads, for its date d:
//   lunar = SolarToLunar(d)                       (LunarCalendar.h)
//   below the day number: SolarTermName(d), else LunarMonthName(month, leap)
//                         on the first lunar day, else LunarDayName(day)
//   after the day number: SolarHoliday(d) + LunarHoliday(lunar)
//
// The term arithmetic counts milliseconds from a fixed base moment on a
// clock without a time zone, so no daylight-saving rule can move a term to
// another day.

#include "cubbies/LunarCalendar.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>

// "小寒" to "冬至": two per Gregorian month, terms 2m − 2 and 2m − 1 fall in
// month m.
extern const std::array<QString, 24> kSolarTermNames;
// Minutes from the base moment to each term of the year 1900.
extern const std::array<int, 24> SolarTermInfo;
// "日", "一" to "十": the digits of the day and month names (the first entry
// is not used by them).
extern const std::array<QString, 11> kLunarDigits;
// "初", "十", "廿": the prefixes of the lunar days.
extern const std::array<QString, 3> kLunarDayPrefixes;

// "mmdd", the marker ("*" a public holiday, a blank otherwise) and the name.
extern const std::array<QString, 23> SolarHolidays;
// The same with the lunar month and day; "0100*除夕" never matches, as lunar
// days start at 1.
extern const std::array<QString, 10> LunarHolidays;

// The moment of the term (0 to 23) in the year: 1900-01-06 02:05:00 plus the
// milliseconds nearest to (year − 1900) × 31556925974.7 + SolarTermInfo[term]
// × 60000, as a wall-clock time carried in UTC so that no zone shifts it.
// Null for a term outside 0 to 23.
QDateTime SolarTermDate(int year, int term);
// The name of the solar term that falls on the date; empty when none does.
QString SolarTermName(const QDate &date);

// The festival part (from the marker on) of the festival on that day, "*元旦"
// or " 情人节"; empty when there is none. When several texts match, the
// last one wins.
QString SolarHoliday(const QDate &date);
// The same for a lunar month and day; the leap flag plays no part, so a leap
// month repeats the festivals of its month.
QString LunarHoliday(const LunarDate &lunar);

// "初一" to "初十", "十一" to "十九", "二十", "廿一" to "廿九", "三十"; empty
// outside 1 to 30.
QString LunarDayName(int day);
// "一月" to "十月", "十一月", "十二月", with "闰" in front for a leap month;
// empty outside 1 to 12.
QString LunarMonthName(int month, bool leap);
