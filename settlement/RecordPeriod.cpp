#include "settlement/RecordPeriod.h"

TimeRangeCondition RecordPeriod(const TimeRange &range, const QString &column) {
  TimeRange strict = range;
  strict.bounds = TimeRangeBounds::Strict;
  TimeRangeCondition condition = strict.condition(column);
  condition.sql = "likelihood(" + condition.sql + ", 0.05)";
  return condition;
}
