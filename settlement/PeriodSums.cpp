#include "settlement/PeriodSums.h"

#include "data/DateText.h"
#include "data/SellSums.h"

#include <QRegularExpression>

#include <optional>

namespace {

// One end of the period: the storage text of its time, and whether a line
// at that very time is outside.
struct End {
  QString time;
  bool strict = false;
  QString month() const { return time.left(7); }
  int day() const { return time.mid(8, 2).toInt(); }
};

// The least text above every text that starts with the month: "2024-06"
// gives "2024-07", "2024-09" gives "2024-0:".
QString afterMonth(const QString &month) {
  QString next = month;
  next.back() = QChar(next.back().unicode() + 1);
  return next;
}

bool isStorageTime(const QString &text) {
  static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
  return form.match(text).hasMatch();
}

QString columnOf(SumsBy by) { return by == SumsBy::KeHu ? QStringLiteral("KeHu") : QStringLiteral("GeZi"); }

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
  return {"select " + column + ", Sum(ShuLiang) as ShuLiang, Sum(JinE) as JinE from Sell where " + time.sql +
              " group by +" + column,
          time.bindings};
}

} // namespace

Statement PeriodSumsStatement(const TimeRange &range, SumsBy by) {
  const QString column = columnOf(by);
  const bool strict = range.bounds == TimeRangeBounds::Strict;
  std::optional<End> low, high;
  switch (range.mode) {
  case TimeRangeMode::Before:
    high = End{ToStorageText(range.start), strict};
    break;
  case TimeRangeMode::After:
    low = End{ToStorageText(range.start), strict};
    break;
  case TimeRangeMode::Between:
    low = End{ToStorageText(range.start), false};
    high = End{ToStorageText(range.end), false};
    break;
  }
  if ((low && !isStorageTime(low->time)) || (high && !isStorageTime(high->time)))
    return fromLines(range, column);

  // Take the month's sums where fewer of its lines lie outside the period
  // than inside.
  bool takeLowMonth = low && low->day() <= 15;
  bool takeHighMonth = high && high->day() >= 16;
  if (low && high) {
    if (low->time > high->time)
      return fromLines(range, column); // an empty period
    if (low->month() == high->month()) {
      const int inside = high->day() - low->day() + 1, outside = 31 - inside;
      if (outside >= inside)
        return fromLines(range, column);
      takeLowMonth = takeHighMonth = true;
    }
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
  parts << "SELECT " + column + ", ShuLiang, JinE, ShuLiangCount, JinECount, Lines FROM " + kSellMonthSums +
               " WHERE " + months.join(" AND ");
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
                  parts.join(" UNION ALL ") + ") GROUP BY " + column +
                  " COLLATE NOCASE HAVING sum(Lines) > 0";
  return statement;
}
