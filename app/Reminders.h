#pragma once
// The reminders of the main window's first activation: members whose
// birthday is today and leases that have run out. When either count is
// above 0 the daily reminder popup shows them.

#include <QDateTime>

class Db;
class QWidget;
class TForm_TiXing;

// Active members (State 0) who asked for reminders (TiXing "是") and whose
// birthday falls today: by today's date when it is recorded in the solar
// calendar ("阳历"), by today's lunar month and day when in the lunar one
// ("农历"). Found through the birthday index (ReadBirthdayMembers).
int CountBirthdaysToday(Db &db, const QDate &today);

// Active leases whose end is now or earlier.
int CountExpiredLeases(Db &db, const QDateTime &now);

// Counts both and, when either is above 0, shows the popup with them and
// returns it (it frees itself when closed); nullptr when nothing is due. A
// count of 0 is left at the popup's own start value. Its lease count opens
// the expiry reminder over the main window.
TForm_TiXing *ShowDailyReminders(Db &db, const QDateTime &now, QWidget *mainWindow = nullptr);
