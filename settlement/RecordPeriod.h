#pragma once
// The period condition of the record lists of sales, shifts and
// bookkeeping: strictly before or after the start time, or between the two
// times with both ends.

#include "common/TimeRange.h"

// The condition on the time column. The lists show the newest row first by
// ID; without a word on how few rows a period holds, SQLite would rather
// walk a whole table in ID order than the time index, so the condition
// tells it that a period is a small part of the table.
TimeRangeCondition RecordPeriod(const TimeRange &range, const QString &column);
