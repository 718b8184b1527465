#include "settlement/PeriodSums.h"

#include "data/Clock.h"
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
  QString monthTable;
  QString collation;
  QString yearTable;  // none for the shop assistants
  QString totalTable; // likewise
};

SumsColumn sumsColumn(SumsBy by) {
  switch (by) {
  case SumsBy::KeHu:
    return {QStringLiteral("KeHu"), kSellMonthSums, QStringLiteral("NOCASE"), kSellYearSums, kSellTotalSums};
  case SumsBy::GeZi:
    return {QStringLiteral("GeZi"), kSellMonthSums, QStringLiteral("NOCASE"), kSellYearSums, kSellTotalSums};
  case SumsBy::Seller:
    break;
  }
  return {QStringLiteral("Seller"), kSellSellerSums, QStringLiteral("BINARY"), {}, {}};
}

// The least text above every text that starts with the given one: the
// month "2024-06" gives "2024-07", "2024-09" gives "2024-0:", the year
// "2024" gives "2025".
QString afterText(const QString &text) {
  QString next = text;
  next.back() = QChar(next.back().unicode() + 1);
  return next;
}

// The statement of the sums of a period, as the sums of the rows of some
// sums tables and some lines, each added or taken away, grouped per value of
// the column. Months and years are the first seven and four characters of
// the sale time, so "Month >= :m" holds for exactly the lines with
// "SellDt >= :m", and so on for every bound of seven (or four) characters:
// each part is given as the range of sale times it sums.
class SumsUnion {
public:
  explicit SumsUnion(const SumsColumn &column) : column_(column) {}

  // The name of a parameter bound to the text.
  QString bound(const QString &text) {
    const QString name = QStringLiteral(":T%1").arg(statement_.bindings.size());
    statement_.bindings.append({name, text});
    return name;
  }

  // The lines of sale times in [from, to) (an absent end is open), from
  // the year sums for the whole years in it and the month sums for the
  // rest; the shop assistants have month sums alone.
  void between(const std::optional<QString> &from, const std::optional<QString> &to, bool added) {
    if (from && to && *from >= *to)
      return;
    if (column_.yearTable.isEmpty())
      return sums(column_.monthTable, QStringLiteral("Month"), from, to, added);
    // The whole years: from the year of the first month if it is January,
    // up to the year of the last month if it is December ("-13" after it).
    std::optional<QString> firstYear, endYear;
    if (from)
      firstYear = from->endsWith(QLatin1String("-01")) ? from->left(4) : afterText(from->left(4));
    if (to)
      endYear = to->endsWith(QLatin1String("-13")) ? afterText(to->left(4)) : to->left(4);
    if (firstYear && endYear && *firstYear >= *endYear)
      return sums(column_.monthTable, QStringLiteral("Month"), from, to, added);
    sums(column_.yearTable, QStringLiteral("Year"), firstYear, endYear, added);
    // "2024" comes before "2024-01" and "2024-13" before "2025": what the
    // years take in beyond the months are lines of no month, taken away.
    if (from && *from < *firstYear)
      sums(column_.monthTable, QStringLiteral("Month"), from, firstYear, added);
    else if (from)
      lines("SellDt >= " + bound(*firstYear) + " AND SellDt < " + bound(*from), !added);
    if (to && *endYear < *to)
      sums(column_.monthTable, QStringLiteral("Month"), endYear, to, added);
    else if (to)
      lines("SellDt >= " + bound(*to) + " AND SellDt < " + bound(*endYear), !added);
  }

  // The lines before `to`: every line's sums over all time, less those of
  // the times from `to` on and of the lines without a time.
  void allTimeLessAfter(const QString &to) {
    rows(column_.totalTable, QString(), true);
    between(to, std::nullopt, false);
    rows(column_.yearTable, QStringLiteral("Year IS NULL"), false);
  }

  // The lines of the condition on the sale time, one row each.
  void lines(const QString &condition, bool added) {
    const QString sign = added ? QString() : QStringLiteral("-");
    parts_ << QStringLiteral(
                  "SELECT %1, %2ShuLiang AS ShuLiang, %2JinE AS JinE, %2(ShuLiang IS NOT NULL) AS "
                  "ShuLiangCount, %2(JinE IS NOT NULL) AS JinECount, %2(1) AS Lines FROM Sell WHERE ")
                      .arg(column_.name, sign) +
                  condition;
  }

  Statement statement() {
    statement_.sql = "SELECT " + column_.name +
                     ", CASE WHEN sum(ShuLiangCount) > 0 THEN sum(ShuLiang) END AS ShuLiang, "
                     "CASE WHEN sum(JinECount) > 0 THEN sum(JinE) END AS JinE FROM (" +
                     parts_.join(" UNION ALL ") + ")" + grouped() + " HAVING sum(Lines) > 0";
    return statement_;
  }

private:
  QString grouped() const { return " GROUP BY " + column_.name + " COLLATE " + column_.collation; }

  // The rows of a sums table keyed by `key` in [from, to).
  void sums(const QString &table, const QString &key, const std::optional<QString> &from,
            const std::optional<QString> &to, bool added) {
    QStringList range;
    if (from)
      range << key + " >= " + bound(*from);
    if (to)
      range << key + " < " + bound(*to);
    rows(table, range.join(" AND "), added);
  }

  // The rows of a sums table, summed per value before the lines join them:
  // the groups of the whole are sorted from a few rows per value.
  void rows(const QString &table, const QString &condition, bool added) {
    const QString sign = added ? QString() : QStringLiteral("-");
    parts_ << QStringLiteral("SELECT %1, %2sum(ShuLiang) AS ShuLiang, %2sum(JinE) AS JinE, "
                             "%2sum(ShuLiangCount) AS ShuLiangCount, %2sum(JinECount) AS JinECount, "
                             "%2sum(Lines) AS Lines FROM %3")
                      .arg(column_.name, sign, table) +
                  (condition.isEmpty() ? QString() : " WHERE " + condition) + grouped();
  }

  SumsColumn column_;
  QStringList parts_;
  Statement statement_;
};

// Whether a period open at its low end is summed quicker from the sums over
// all time less those after it: unless it ended years ago, the years after
// it are fewer than those before it.
bool lessAfterIsFewer(const QString &to) { return Now().date().year() - to.left(4).toInt() <= 2; }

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
  Statement statement{"select " + keys + ", " + kLineSums + " from Sell where " + QLatin1String(kSellYear) +
                          " = :Year and " + time.sql + " group by " + keys,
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
  BringSellSumsUpToDate(db);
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

// ---------------------------------------------------------------- the ways, as they sum

Statement periodSums(const TimeRange &range, SumsBy by) {
  const SumsColumn sums = sumsColumn(by);
  const Ends ends = endsOf(range);
  const std::optional<End> &low = ends.low, &high = ends.high;
  if (!ends.splittable() || ends.empty())
    return fromLines(range, sums.name);

  // Take the month's sums where fewer of its lines lie outside the period
  // than inside.
  bool takeLowMonth = low && low->day() <= 15;
  bool takeHighMonth = high && high->day() >= 16;
  if (low && high && low->month() == high->month()) {
    const int inside = high->day() - low->day() + 1, outside = 31 - inside;
    if (outside >= inside)
      return fromLines(range, sums.name);
    takeLowMonth = takeHighMonth = true;
  }

  SumsUnion parts(sums);
  std::optional<QString> from, to;
  if (low)
    from = takeLowMonth ? low->month() : afterText(low->month());
  if (high)
    to = takeHighMonth ? afterText(high->month()) : high->month();
  if (!from && !sums.totalTable.isEmpty() && lessAfterIsFewer(*to))
    parts.allTimeLessAfter(*to);
  else
    parts.between(from, to, true);

  if (low) {
    const QString time = parts.bound(low->time);
    if (takeLowMonth)
      parts.lines("SellDt >= " + parts.bound(low->month()) + " AND SellDt " + (low->strict ? "<= " : "< ") +
                      time,
                  false);
    else
      parts.lines("SellDt " + QString(low->strict ? "> " : ">= ") + time + " AND SellDt < " +
                      parts.bound(afterText(low->month())),
                  true);
  }
  if (high) {
    const QString time = parts.bound(high->time);
    if (takeHighMonth)
      parts.lines("SellDt " + QString(high->strict ? ">= " : "> ") + time + " AND SellDt < " +
                      parts.bound(afterText(high->month())),
                  false);
    else
      parts.lines("SellDt >= " + parts.bound(high->month()) + " AND SellDt " + (high->strict ? "< " : "<= ") +
                      time,
                  true);
  }
  return parts.statement();
}

Statement periodItems(Db &db, const TimeRange &range, ItemsBy by) {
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

Statement periodItems(const TimeRange &range, ItemsBy by, ItemsWay way) {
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

// The statement's amounts brought back to money, as the statistics compare,
// list and draw them: a month's sums less its lines outside the period, or
// sums of sums, keep the binary noise of every addition (lines of 0.10,
// 0.20 and a gift leave 2.8e-17 where the money is 0), which a ranking
// would order and a pie would draw as a slice. Quantities are not money:
// a weight finer than the money's precision stays as it was sold.
Statement amountsToMoney(Statement statement, const QString &keys) {
  statement.sql = "SELECT " + keys + ", ShuLiang, RoundMoney(JinE) AS JinE FROM (" + statement.sql + ")";
  return statement;
}

} // namespace

Statement PeriodSumsStatement(const TimeRange &range, SumsBy by) {
  return amountsToMoney(periodSums(range, by), sumsColumn(by).name);
}

Statement PeriodItemsStatement(Db &db, const TimeRange &range, ItemsBy by) {
  return amountsToMoney(periodItems(db, range, by), itemKeys(by).join(", "));
}

Statement PeriodItemsStatement(const TimeRange &range, ItemsBy by, ItemsWay way) {
  return amountsToMoney(periodItems(range, by, way), itemKeys(by).join(", "));
}
