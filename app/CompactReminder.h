#pragma once
// The start-up reminder to compact the database: offered when the last
// compaction ("CampactAccessDt") lies more than 30 days away from now, in
// either direction (a clock that was set back counts too).

#include <QDateTime>
#include <QString>

class TMyDataModule;

// Whether the stored date of the last compaction asks for the reminder. A
// date alone stands for the start of that day; both the short date
// "yyyy-M-d" and the older "yyyy-MM-dd" are read. Raises on a text that is
// no date.
bool CompactReminderDue(const QString &lastCompaction, const QDateTime &now);

// Reads the date (a missing one is stored as today, so a new database is
// not reminded), asks, and on Yes compacts and says how it went. Never
// raises: start-up goes on whatever happens here.
void CheckCompactReminder(TMyDataModule &module);
