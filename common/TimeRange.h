#pragma once
// The time range of a query window: before the start time, after it, or
// between the start and the end time. Each list says whether its "before" and
// "after" include the start time itself; "between" always includes both ends.
// The range writes its own SQL condition on a time column, with the times as
// bound values, and the period text that titles of prints and exports use.

#include "data/Statement.h"

#include <QDateTime>
#include <QString>
#include <QTime>

enum class TimeRangeMode { Before, After, Between };

// Whether "before" and "after" take in the start time itself.
enum class TimeRangeBounds { Inclusive, Strict };

struct TimeRange {
  TimeRangeMode mode = TimeRangeMode::Between;
  QDateTime start;
  QDateTime end;
  TimeRangeBounds bounds = TimeRangeBounds::Inclusive;

  // The condition on the column, a name the program writes (never typed in),
  // e.g. "SellDt <= :StartDt" with ":StartDt" (and ":EndDt") bound to
  // storage text.
  Statement condition(const QString &column) const;
  // "早于 2024-3-1", "晚于 2024-3-1" or "2024-3-1 至 2024-3-31": the dates of
  // the pickers as the program shows dates.
  QString periodText() const;
};

// The condition on the time column under the range's own bounds. The lists
// show the newest row first and the statistics group their rows; without a
// word on how few rows a period holds, SQLite would rather walk a whole table
// in the order asked for than the time index, so the condition tells it that
// a period is a small part of the table.
Statement SmallPeriod(const TimeRange &range, const QString &column);

// SmallPeriod with before and after strict: the record lists of the till's
// sales, shifts and bookkeeping.
Statement RecordPeriod(const TimeRange &range, const QString &column);

// Where the pickers open: the first day of the current month at 00:00, and
// today at endTime (23:00:00 in most lists).
QDateTime DefaultRangeStart();
QDateTime DefaultRangeEnd(const QTime &endTime = QTime(23, 0, 0));
