#include "cubbies/LunarCalendar.h"

#include <bit>

namespace {

constexpr std::uint16_t kMonthBits = 0xFFF0;
constexpr std::uint16_t kLeapNibble = 0x000F;
// In the leap nibble: no leap month this year, a 30-day one the year before.
constexpr std::uint16_t kLongLeapBefore = 0x000F;

bool IsCovered(int year) { return year >= kFirstLunarYear && year <= kLastLunarYear; }

std::uint16_t Word(int year) { return LunarInfo[std::size_t(year - kFirstLunarYear)]; }

} // namespace

int LeapMonth(int year) {
  if (!IsCovered(year))
    return 0;
  const int n = Word(year) & kLeapNibble;
  return n == kLongLeapBefore ? 0 : n;
}

int LeapMonthDays(int year) {
  if (LeapMonth(year) < 1)
    return 0;
  // Lunar 2100 has no leap month, so the word after the table is never needed.
  return year < kLastLunarYear && (Word(year + 1) & kLeapNibble) == kLongLeapBefore ? 30 : 29;
}

int LunarMonthDays(int year, int month) {
  if (!IsCovered(year) || month < 1 || month > 12)
    return 0;
  return Word(year) & (0x8000 >> (month - 1)) ? 30 : 29;
}

int LunarYearDays(int year) {
  if (!IsCovered(year))
    return 0;
  return 12 * 29 + std::popcount(std::uint16_t(Word(year) & kMonthBits)) + LeapMonthDays(year);
}

LunarDate SolarToLunar(const QDate &date) {
  // The table starts with the lunar new year of 1900. The conversion stops
  // with the Gregorian year 2100, although lunar 2100 runs on into 2101.
  static const qint64 first = QDate(1900, 1, 31).toJulianDay();
  static const qint64 end = QDate(2101, 1, 1).toJulianDay();
  if (!date.isValid() || date.toJulianDay() < first || date.toJulianDay() >= end)
    return {};
  int offset = int(date.toJulianDay() - first);

  int year = kFirstLunarYear;
  int days = 0;
  while (offset > 0) {
    days = LunarYearDays(year);
    offset -= days;
    ++year;
  }
  if (offset < 0) {
    offset += days;
    --year;
  }

  // The leap month comes right after the regular month of the same number.
  const int leap = LeapMonth(year);
  bool isLeap = false;
  int month = 0;
  while (offset >= 0) {
    ++month;
    days = LunarMonthDays(year, month);
    offset -= days;
    if (offset >= 0 && month == leap) {
      days = LeapMonthDays(year);
      offset -= days;
      isLeap = offset < 0;
    }
  }
  return {year, month, offset + days + 1, isLeap};
}

LunarDate SolarToLunar(const QDateTime &moment) { return SolarToLunar(moment.date()); }
