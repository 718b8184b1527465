#pragma once
// The period condition of the record lists and statistics of sales, shifts
// and bookkeeping: before or after the start time, or between the two times
// with both ends.

#include "common/TimeRange.h"

// The condition on the time column under the range's own bounds. The lists
// show the newest row first and the statistics group their rows; without a
// word on how few rows a period holds, SQLite would rather walk a whole table
// in the order asked for than the time index, so the condition tells it that
// a period is a small part of the table.
TimeRangeCondition SmallPeriod(const TimeRange &range, const QString &column);

// SmallPeriod with before and after strict: the record lists of the till's
// sales, shifts and bookkeeping.
TimeRangeCondition RecordPeriod(const TimeRange &range, const QString &column);
