#pragma once
// The Chinese lunar calendar for the lunar years 1900 to 2100: the month
// lengths of each year, and the conversion of a Gregorian date into a lunar
// month and day, which finds the members whose lunar birthday is today.

#include <QDate>
#include <QDateTime>

#include <array>
#include <cstdint>

inline constexpr int kFirstLunarYear = 1900;
inline constexpr int kLastLunarYear = 2100;

// One word per lunar year, the word of year y at y - 1900. Bits 15 to 4 are
// months 1 to 12 (set: 30 days, clear: 29); bits 3 to 0 are the leap month
// that follows the month of that number, 0 for none. 15 there means no leap
// month, and that the previous year's leap month has 30 days: two
// neighbouring years never both have a leap month.
extern const std::array<std::uint16_t, kLastLunarYear - kFirstLunarYear + 1> LunarInfo;

struct LunarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool leap = false; // the leap month that follows the month of the same number
  bool operator==(const LunarDate &) const = default;
};

// All fields are 0 for a date before 1900-01-31 (the first day of lunar 1900),
// from 2101-01-01 on, and for a null date.
LunarDate SolarToLunar(const QDate &date);
// The time of day plays no part.
LunarDate SolarToLunar(const QDateTime &moment);

// Outside 1900-2100 (and for a month outside 1-12) these give 0.
int LunarYearDays(int year);
int LeapMonth(int year);
int LeapMonthDays(int year);
int LunarMonthDays(int year, int month);
