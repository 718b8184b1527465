/*
 * Turns a TimeRange into an SQL condition with the bound parameters :StartDt and :EndDt, and into
 * a display text. SmallPeriod adds SQLite's likelihood hint, and RecordPeriod forces strict bounds
 * first.
 */
#include "common/TimeRange.h"

#include "data/Clock.h"
#include "data/DateText.h"

Statement TimeRange::condition(const QString &column) const {
  const bool strict = bounds == TimeRangeBounds::Strict;
  switch (mode) {
  case TimeRangeMode::Before:
    return {column + (strict ? " < :StartDt" : " <= :StartDt"), {{":StartDt", ToStorageText(start)}}};
  case TimeRangeMode::After:
    return {column + (strict ? " > :StartDt" : " >= :StartDt"), {{":StartDt", ToStorageText(start)}}};
  case TimeRangeMode::Between:
    break;
  }
  // BETWEEN includes both ends whatever bounds says, so Strict changes only Before and After.
  return {column + " BETWEEN :StartDt AND :EndDt",
          {{":StartDt", ToStorageText(start)}, {":EndDt", ToStorageText(end)}}};
}

QString TimeRange::periodText() const {
  switch (mode) {
  case TimeRangeMode::Before:
    return QStringLiteral("早于 ") + ToDisplayDate(start.date());
  case TimeRangeMode::After:
    return QStringLiteral("晚于 ") + ToDisplayDate(start.date());
  case TimeRangeMode::Between:
    break;
  }
  return ToDisplayDate(start.date()) + QStringLiteral(" 至 ") + ToDisplayDate(end.date());
}

Statement SmallPeriod(const TimeRange &range, const QString &column) {
  Statement condition = range.condition(column);
  // likelihood(X, 0.05) tells SQLite's planner that the test holds for about 5% of rows, steering
  // it towards an index on the column; the rows returned do not change.
  condition.sql = "likelihood(" + condition.sql + ", 0.05)";
  return condition;
}

Statement RecordPeriod(const TimeRange &range, const QString &column) {
  TimeRange strict = range;
  strict.bounds = TimeRangeBounds::Strict;
  return SmallPeriod(strict, column);
}

QDateTime DefaultRangeStart() {
  const QDate today = Now().date();
  // Any day of a month gives the first of that month at 00:00.
  return QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0));
}

QDateTime DefaultRangeEnd(const QTime &endTime) { return QDateTime(Now().date(), endTime); }
