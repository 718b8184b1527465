/*
 * Turns the sales page's month or day-range text into a `SalesPeriod` whose `from` and `to` bound
 * a half-open range of midnights. Fixed-width digit fields are read by hand and checked with
 * `std::chrono` calendar validity. Any unreadable or reversed input falls back to today's month
 * with an error message.
 */
#include "SalesPeriod.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

using namespace std::chrono;

// Reads exactly `length` digits; a sign, space or short text gives `nullopt`.
std::optional<int> Number(const std::string &text, size_t at, size_t length) {
  if (at + length > text.size())
    return std::nullopt;
  int value = 0;
  for (size_t i = at; i < at + length; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The `ok()` check rejects impossible dates: "2024-02-30" parses as numbers but fails there. Years
// before 1900 are refused.
std::optional<year_month_day> ReadDay(const std::string &text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-')
    return std::nullopt;
  const auto y = Number(text, 0, 4), m = Number(text, 5, 2), d = Number(text, 8, 2);
  if (!y || !m || !d || *y < 1900)
    return std::nullopt;
  const year_month_day day{year{*y}, month{unsigned(*m)}, std::chrono::day{unsigned(*d)}};
  return day.ok() ? std::optional(day) : std::nullopt;
}

// With no day, the month range is checked here by hand.
std::optional<year_month> ReadMonth(const std::string &text) {
  if (text.size() != 7 || text[4] != '-')
    return std::nullopt;
  const auto y = Number(text, 0, 4), m = Number(text, 5, 2);
  if (!y || !m || *y < 1900 || *m < 1 || *m > 12)
    return std::nullopt;
  return year_month{year{*y}, month{unsigned(*m)}};
}

std::string DayText(const year_month_day &day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                unsigned(day.day()));
  return text;
}

std::string Midnight(const year_month_day &day) { return DayText(day) + " 00:00:00"; }

// For "2024-02": firstDay "2024-02-01", lastDay "2024-02-29", to "2024-03-01 00:00:00".
SalesPeriod OfMonth(const year_month &m) {
  const year_month_day first{m / 1}, final{m / std::chrono::last};
  SalesPeriod period;
  period.month = DayText(first).substr(0, 7);
  period.firstDay = DayText(first);
  period.lastDay = DayText(final);
  period.from = Midnight(first);
  period.to = Midnight(year_month_day{sys_days(final) + days(1)});
  return period;
}

} // namespace

SalesPeriod ReadSalesPeriod(const std::string &month, const std::string &firstDay, const std::string &lastDay,
                            const std::string &today) {
  const auto now = ReadDay(today);
  // An unreadable `today` falls back to January 2000.
  const year_month current = now ? year_month{now->year(), now->month()} : year_month{year{2000}, January};
  // A month, when given, wins over any days.
  if (!month.empty()) {
    if (const auto m = ReadMonth(month))
      return OfMonth(*m);
    SalesPeriod period = OfMonth(current);
    period.error = "请选择正确的月份！";
    return period;
  }
  if (!firstDay.empty() || !lastDay.empty()) {
    const auto first = ReadDay(firstDay), last = ReadDay(lastDay);
    SalesPeriod period;
    if (!first || !last) {
      period = OfMonth(current);
      period.error = "请输入正确的开始日期和结束日期！";
    } else if (sys_days(*last) < sys_days(*first)) {
      period = OfMonth(current);
      period.error = "开始日期不能晚于结束日期！";
    } else {
      // `month` stays empty, so the page shows the range of days, not a month.
      period.firstDay = DayText(*first);
      period.lastDay = DayText(*last);
      period.from = Midnight(*first);
      period.to = Midnight(year_month_day{sys_days(*last) + days(1)});
    }
    return period;
  }
  return OfMonth(current);
}

std::string LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // `localtime_r` fills the caller's `tm`, unlike `localtime`'s shared buffer.
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}
