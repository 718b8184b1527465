#include "settlement/PeriodSums.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/Schema.h"
#include "data/SellSums.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// One end of the period: the storage text of its time, and whether a line
// at that very time is outside.
struct End {
  QString time;
  bool strict = false;
  QString month() const { return time.left(7); }
  QString year() const { return time.left(4); }
  int day() const { return time.mid(8, 2).toInt(); }
};

bool isStorageTime(const QString &text) {
  static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
  return form.match(text).hasMatch();
}

// The ends of the period; an open end is absent.
struct Ends {
  std::optional<End> low, high;

  // Ends that the sums can split the period at.
  bool splittable() const {
    return (!low || isStorageTime(low->time)) && (!high || isStorageTime(high->time));
  }
  bool empty() const { return low && high && low->time > high->time; }
};

Ends endsOf(const TimeRange &range) {
  const bool strict = range.bounds == TimeRangeBounds::Strict;
  Ends ends;
  switch (range.mode) {
  case TimeRangeMode::Before:
    ends.high = End{ToStorageText(range.start), strict};
    break;
  case TimeRangeMode::After:
    ends.low = End{ToStorageText(range.start), strict};
    break;
  case TimeRangeMode::Between:
    ends.low = End{ToStorageText(range.start), false};
    ends.high = End{ToStorageText(range.end), false};
    break;
  }
  return ends;
}

const QString kLineSums = QStringLiteral("Sum(ShuLiang) as ShuLiang, Sum(JinE) as JinE");

// ---------------------------------------------------------------- per owner, cubby, shop assistant

// The column summed by, the month sums that hold it, and how its values
// compare: as the line's column does.
struct SumsColumn {
  QString name;
  QString table;
  QString collation;
};

SumsColumn sumsColumn(SumsBy by) {
  switch (by) {
  case SumsBy::KeHu:
    return {QStringLiteral("KeHu"), kSellMonthSums, QStringLiteral("NOCASE")};
  case SumsBy::GeZi:
    return {QStringLiteral("GeZi"), kSellMonthSums, QStringLiteral("NOCASE")};
  case SumsBy::Seller:
    break;
  }
  return {QStringLiteral("Seller"), kSellSellerSums, QStringLiteral("BINARY")};
}

// The least text above every text that starts with the month: "2024-06"
// gives "2024-07", "2024-09" gives "2024-0:".
QString afterMonth(const QString &month) {
  QString next = month;
  next.back() = QChar(next.back().unicode() + 1);
  return next;
}

// The sale lines of a condition as rows of sums: each line counts once,
// added or taken away.
QString linesAs(const QString &column, bool added) {
  const QString sign = added ? QString() : QStringLiteral("-");
  return QStringLiteral(
             "SELECT %1, %2ShuLiang, %2JinE, %2(ShuLiang IS NOT NULL), %2(JinE IS NOT NULL), %2(1) "
             "FROM Sell WHERE ")
      .arg(column, sign);
}

// The statement on the lines alone, as the statistics read them before the
// sums: a period within a month that the sums would not spare reading.
Statement fromLines(const TimeRange &range, const QString &column) {
  const Statement time = SmallPeriod(range, QStringLiteral("SellDt"));
  return {"select " + column + ", " + kLineSums + " from Sell where " + time.sql + " group by +" + column,
          time.bindings};
}

// ---------------------------------------------------------------- per goods item

// What each way costs for a line or a row, in microseconds, as measured on
// the five-year shop (bench/bench_sales): a line of the period grouped by
// sorting it; a line of the year read in the order of the items; a row of
// the item sums (at most one per line: the rows are bounded by the lines);
// a line outside the period gathered and taken away from the sums.
constexpr double kSortedLine = 2.3;
constexpr double kYearLine = 0.6;
constexpr double kSumsRow = 0.7;
constexpr double kTakenAwayLine = 5.0;

QStringList itemKeys(ItemsBy by) {
  if (by == ItemsBy::Item)
    return {QStringLiteral("WuPin"), QStringLiteral("WuPinNum")};
  return {QStringLiteral("WuPin")};
}

// The period's lines grouped by sorting them, as the statistics read them
// before the sums. A name alone is grouped after the period's lines are
// found by time ("+WuPin"), as the pie always grouped it.
Statement itemLines(const TimeRange &range, ItemsBy by) {
  const Statement time = SmallPeriod(range, QStringLiteral("SellDt"));
  const QString keys = itemKeys(by).join(", ");
  return {"select " + keys + ", " + kLineSums + " from Sell where " + time.sql + " group by " +
              (by == ItemsBy::Name ? QStringLiteral("+WuPin") : keys),
          time.bindings};
}

// The period's lines read through the index on their year, in the order of
// the items, so the groups need no sorting. The period lies within the
// year: every text between its ends starts with the year, so the condition
// on the year only shows the engine the index.
Statement itemYearLines(const TimeRange &range, ItemsBy by, const QString &year) {
  const Statement time = SmallPeriod(range, QStringLiteral("SellDt"));
  const QString keys = itemKeys(by).join(", ");
  Statement statement{"select " + keys + ", " + kLineSums + " from Sell where " +
                              QLatin1String(kSellYear) + " = :Year and " + time.sql + " group by " + keys,
                          time.bindings};
  statement.bindings.append({QStringLiteral(":Year"), year});
  return statement;
}

// The item sums over all time, in the order of their index, less the lines
// outside the period: those before it, after it and without a time. Those
// few lines are grouped apart and found for each item through an index the
// engine makes on them. An item none of whose lines lies in the period is
// left out.
Statement itemsLessOutside(const Ends &ends, ItemsBy by) {
  const QStringList keys = itemKeys(by);
  const QString keyList = keys.join(", ");
  QStringList shown, joined;
  for (const QString &key : keys) {
    shown << "s." + key + " AS " + key;
    joined << "o." + key + " IS s." + key;
  }
  Statement statement;
  const QString lines = "SELECT " + keyList + ", ShuLiang, JinE FROM Sell WHERE ";
  QStringList outside;
  if (ends.low) {
    outside << lines + "SellDt " + (ends.low->strict ? "<=" : "<") + " :LowDt";
    statement.bindings.append({QStringLiteral(":LowDt"), ends.low->time});
  }
  if (ends.high) {
    outside << lines + "SellDt " + (ends.high->strict ? ">=" : ">") + " :HighDt";
    statement.bindings.append({QStringLiteral(":HighDt"), ends.high->time});
  }
  outside << lines + "SellDt IS NULL";
  statement.sql =
      "SELECT " + shown.join(", ") +
      ", CASE WHEN s.ShuLiangCount > IFNULL(o.ShuLiangCount, 0) THEN s.ShuLiang - IFNULL(o.ShuLiang, 0) END "
      "AS ShuLiang, CASE WHEN s.JinECount > IFNULL(o.JinECount, 0) THEN s.JinE - IFNULL(o.JinE, 0) END AS "
      "JinE "
      "FROM (SELECT " +
      keyList +
      ", sum(ShuLiang) AS ShuLiang, sum(JinE) AS JinE, sum(ShuLiangCount) AS ShuLiangCount, "
      "sum(JinECount) AS JinECount, sum(Lines) AS Lines FROM " +
      kSellItemSums + " GROUP BY " + keyList + ") AS s LEFT JOIN (SELECT " + keyList +
      ", total(ShuLiang) AS ShuLiang, total(JinE) AS JinE, count(ShuLiang) AS ShuLiangCount, "
      "count(JinE) AS JinECount, count(*) AS Lines FROM (" +
      outside.join(" UNION ALL ") + ") GROUP BY " + keyList + ") AS o ON " + joined.join(" AND ") +
      " WHERE s.Lines > IFNULL(o.Lines, 0)";
  return statement;
}

// The calendar year that holds both ends of the period, if one does.
QString yearOf(const Ends &ends) {
  return ends.low && ends.high && ends.low->year() == ends.high->year() ? ends.low->year() : QString();
}

// How many lines the shop has, how many of them the period holds, and how
// many its year holds, from the lines of each month; a month the period
// takes in part counts for the share of its time the period covers.
struct LineCounts {
  double all = 0;
  double inside = 0;
  double ofYear = 0;
};

double shareInside(const QString &month, const std::optional<QDateTime> &from,
                   const std::optional<QDateTime> &to) {
  const QDate first = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
  if (!first.isValid())
    return 0; // a sale time of no form: outside, as most periods have them
  const QDateTime begin(first, QTime(0, 0)), end(first.addMonths(1), QTime(0, 0));
  const QDateTime a = from ? std::max(*from, begin) : begin;
  const QDateTime b = to ? std::min(*to, end) : end;
  return a < b ? double(a.secsTo(b)) / double(begin.secsTo(end)) : 0;
}

LineCounts countLines(Db &db, const Ends &ends, const QString &year) {
  std::optional<QDateTime> from, to;
  if (ends.low)
    from = FromStorageText(ends.low->time);
  if (ends.high)
    to = FromStorageText(ends.high->time);
  LineCounts counts;
  Query months(db, "SELECT Month, sum(Lines) FROM " + kSellSellerSums + " GROUP BY Month");
  while (months.next()) {
    const QString month = months.value(0).toString();
    const double lines = months.value(1).toDouble();
    counts.all += lines;
    counts.inside += lines * shareInside(month, from, to);
    if (!year.isEmpty() && month.startsWith(year + QLatin1Char('-')))
      counts.ofYear += lines;
  }
  return counts;
}

} // namespace

Statement PeriodSumsStatement(const TimeRange &range, SumsBy by) {
  const SumsColumn sums = sumsColumn(by);
  const QString &column = sums.name;
  const Ends ends = endsOf(range);
  const std::optional<End> &low = ends.low, &high = ends.high;
  if (!ends.splittable() || ends.empty())
    return fromLines(range, column);

  // Take the month's sums where fewer of its lines lie outside the period
  // than inside.
  bool takeLowMonth = low && low->day() <= 15;
  bool takeHighMonth = high && high->day() >= 16;
  if (low && high && low->month() == high->month()) {
    const int inside = high->day() - low->day() + 1, outside = 31 - inside;
    if (outside >= inside)
      return fromLines(range, column);
    takeLowMonth = takeHighMonth = true;
  }

  Statement statement;
  QStringList months, parts;
  if (low) {
    months << (takeLowMonth ? "Month >= :LowMonth" : "Month > :LowMonth");
    statement.bindings.append({QStringLiteral(":LowMonth"), low->month()});
    statement.bindings.append({QStringLiteral(":LowDt"), low->time});
  }
  if (high) {
    months << (takeHighMonth ? "Month <= :HighMonth" : "Month < :HighMonth");
    statement.bindings.append({QStringLiteral(":HighMonth"), high->month()});
    statement.bindings.append({QStringLiteral(":HighDt"), high->time});
  }
  // The months are summed per value before the lines join them: the groups
  // of the lines are sorted from a few rows per value, not from every month.
  const QString grouped = " GROUP BY " + column + " COLLATE " + sums.collation;
  parts << "SELECT " + column +
               ", sum(ShuLiang) AS ShuLiang, sum(JinE) AS JinE, sum(ShuLiangCount) AS ShuLiangCount, "
               "sum(JinECount) AS JinECount, sum(Lines) AS Lines FROM " +
               sums.table + " WHERE " + months.join(" AND ") + grouped;
  if (low && takeLowMonth) {
    parts << linesAs(column, false) + "SellDt >= :LowMonth AND SellDt " + (low->strict ? "<=" : "<") +
                 " :LowDt";
  } else if (low) {
    parts << linesAs(column, true) + "SellDt " + (low->strict ? ">" : ">=") + " :LowDt AND SellDt < :LowEnd";
    statement.bindings.append({QStringLiteral(":LowEnd"), afterMonth(low->month())});
  }
  if (high && takeHighMonth) {
    parts << linesAs(column, false) + "SellDt " + (high->strict ? ">=" : ">") +
                 " :HighDt AND SellDt < :HighEnd";
    statement.bindings.append({QStringLiteral(":HighEnd"), afterMonth(high->month())});
  } else if (high) {
    parts << linesAs(column, true) + "SellDt >= :HighMonth AND SellDt " + (high->strict ? "<" : "<=") +
                 " :HighDt";
  }
  statement.sql = "SELECT " + column +
                  ", CASE WHEN sum(ShuLiangCount) > 0 THEN sum(ShuLiang) END AS ShuLiang, "
                  "CASE WHEN sum(JinECount) > 0 THEN sum(JinE) END AS JinE FROM (" +
                  parts.join(" UNION ALL ") + ")" + grouped + " HAVING sum(Lines) > 0";
  return statement;
}

Statement PeriodItemsStatement(Db &db, const TimeRange &range, ItemsBy by) {
  const Ends ends = endsOf(range);
  if (!ends.splittable() || ends.empty())
    return itemLines(range, by);
  const QString year = yearOf(ends);
  LineCounts counts;
  try {
    counts = countLines(db, ends, year);
  } catch (const DbError &) {
    return itemLines(range, by); // no sums to read: the lines give the same
  }
  const double byLines = kSortedLine * counts.inside;
  const double byYear = year.isEmpty() ? std::numeric_limits<double>::infinity() : kYearLine * counts.ofYear;
  const double lessOutside = kSumsRow * counts.all + kTakenAwayLine * (counts.all - counts.inside);
  if (byYear <= byLines && byYear <= lessOutside)
    return itemYearLines(range, by, year);
  if (lessOutside < byLines)
    return itemsLessOutside(ends, by);
  return itemLines(range, by);
}

Statement PeriodItemsStatement(const TimeRange &range, ItemsBy by, ItemsWay way) {
  const Ends ends = endsOf(range);
  if (!ends.splittable() || ends.empty())
    return itemLines(range, by);
  switch (way) {
  case ItemsWay::Lines:
    break;
  case ItemsWay::YearLines:
    if (!yearOf(ends).isEmpty())
      return itemYearLines(range, by, yearOf(ends));
    break;
  case ItemsWay::SumsLessOutside:
    return itemsLessOutside(ends, by);
  }
  return itemLines(range, by);
}
