/*
 * Wraps the range's condition in SQLite's likelihood hint at 0.05; RecordPeriod first makes the
 * before and after bounds strict.
 */
#include "settlement/RecordPeriod.h"

TimeRangeCondition SmallPeriod(const TimeRange &range, const QString &column) {
  TimeRangeCondition condition = range.condition(column);
  condition.sql = "likelihood(" + condition.sql + ", 0.05)";
  return condition;
}

TimeRangeCondition RecordPeriod(const TimeRange &range, const QString &column) {
  TimeRange strict = range;
  strict.bounds = TimeRangeBounds::Strict;
  return SmallPeriod(strict, column);
}
